// Profile display names: the picker text and its colour markup.
#include "FuzzSupport.h"

#include "profiles/ProfileList.h"

#include <cstdlib>
#include <cstring>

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
    const QString name = QString::fromUtf8(bytes);
    const QString shown = ProfileDisplayText(name);
    const TProfileMarkup m = ParseProfileMarkup(shown);

    if (FuzzSupport::hasOuterBlank(m.Text))
        std::abort();
    for (const std::optional<uint32_t> &c : {m.Background, m.TextColor}) {
        if (c && *c > 0x00ffffffu)
            std::abort();
    }

    // The colours of the list are lightened and darkened; a colour stays a colour.
    uint32_t color = 0;
    int percent = 0;
    if (bytes.size() >= 8) {
        std::memcpy(&color, bytes.constData(), 4);
        std::memcpy(&percent, bytes.constData() + 4, 4);
        color &= 0x00ffffffu;
        percent %= 1001;
    }
    for (bool lighten : {true, false}) {
        if (ChangeColorBrightness(color, percent, lighten) > 0x00ffffffu)
            std::abort();
    }
    return 0;
}
