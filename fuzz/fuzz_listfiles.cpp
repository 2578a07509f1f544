// List files (".lst"): any bytes loaded into the Files page model.
#include "FuzzSupport.h"

#include "input/FileListModel.h"
#include "input/ListFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (!FuzzSupport::take(data, size, &bytes))
        return -1;
    // Worked out on the first input and reused by later ones, so each input goes through the same
    // file name.
    static const QString list = FuzzSupport::scratchPath(QStringLiteral("files.lst"));
    if (!FuzzSupport::writeFile(list, bytes))
        std::abort();

    FileListModel model;
    // The parity of the raw size picks the mode without spending an input byte: 7 bytes accept all
    // media files, 8 do not.
    model.setAcceptAllMediaFiles(size % 2 == 1);
    const int added = LoadFileList(list, model);
    // The model starts empty, so the count returned must equal its rows.
    if (added != model.rowCount() || added < 0)
        std::abort();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!model.isChecked(row) || model.fullPath(row).isEmpty())
            std::abort();
        for (int col = 0; col < model.columnCount(); ++col)
            (void)model.data(model.index(row, col));
    }
    return 0;
}
