#include "tags/TagLibBridge.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

namespace {

QStringList moduleFolders()
{
    QStringList folders;
    // Installed, the module sits beside the program; in the build tree, in a folder of its own.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(KELVARN_TAGLIB_MODULE_DIR);
    return folders;
}

const TagLibBridge *loadBridge()
{
    using Entry = const TagLibBridge *(*)();
    QStringList problems;
    for (const QString &folder : moduleFolders()) {
        // The library stays loaded when this object goes: the table points into it.
        QLibrary library(folder + QStringLiteral("/kelvarn_taglib"));
        const auto entry = reinterpret_cast<Entry>(library.resolve(TagLibBridgeEntry));
        if (!entry) {
            problems << library.errorString();
            continue;
        }
        const TagLibBridge *bridge = entry();
        if (bridge && bridge->revision == TagLibBridge::CurrentRevision)
            return bridge;
        problems << library.fileName() + QStringLiteral(": another build");
        library.unload();
    }
    qWarning("The TagLib module could not be loaded: %s",
             qUtf8Printable(problems.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

const TagLibBridge *TagLibFunctions()
{
    static const TagLibBridge *const bridge = loadBridge();
    return bridge;
}
