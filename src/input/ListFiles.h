#pragma once

#include <QString>

class FileListModel;

// List files (".lst"): one full path a line, CR LF, written in the ANSI code page.

// Writes every row, checked or not, in list order (a name holding a line break is left out);
// an empty list gives an empty file.
bool SaveFileList(const QString &lstFile, const FileListModel &model);

// Appends the listed files through addFiles (relative names resolve against the current
// directory, not the list file's); returns how many rows were added.
int LoadFileList(const QString &lstFile, FileListModel &model);
