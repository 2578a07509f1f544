// Language files: any bytes overlay the English table without harm.
#include "FuzzSupport.h"

#include "lang/AppStrings.h"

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
    static const QString file = FuzzSupport::scratchPath(QStringLiteral("Language.ini"));
    if (!FuzzSupport::writeFile(file, bytes))
        std::abort();

    TAppStrings strings;
    if (!strings.LoadFromFile(file)) // the file exists and is readable
        std::abort();
    // Keys that are never read from a file keep their defaults.
    if (strings.Main.UAuto != TAppStrings().Main.UAuto ||
        !strings.Main.ExtractAudioStream.isEmpty())
        std::abort();
    return 0;
}
