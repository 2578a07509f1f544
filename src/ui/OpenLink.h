#pragma once

class QUrl;
class QWidget;
class TAppStrings;

// Opens a web page, a folder or a file with the desktop's program for it; when nothing opens
// it, the program's own message box says so.
void OpenOrSay(QWidget *owner, const QUrl &url, const TAppStrings &strings);
