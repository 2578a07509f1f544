@echo off
set ffmpeg="@FFMPEG@"
rem //////// file 1 /////////////////////////////////////////////////////////////////////////////////////////////
%ffmpeg% -y -ss 50.500 -i "@DIR@/a.flac" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -abr 1 -ar 48000 -ac 2 -vol 384 -t 89.500 "@DIR@/out/a.mp3"
rem //////// file 3 /////////////////////////////////////////////////////////////////////////////////////////////
%ffmpeg% -y -ss 50.500 -i "@DIR@/100%% c!.flac" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -abr 1 -ar 48000 -ac 2 -vol 384 -t 89.500 "@DIR@/out/100%% c!.mp3"
rem //////// file 4 /////////////////////////////////////////////////////////////////////////////////////////////
%ffmpeg% -y -ss 50.500 -i "@DIR@/it's $x.flac" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -abr 1 -ar 48000 -ac 2 -vol 384 -t 89.500 "@DIR@/out/it's $x.mp3"

pause
