// INI files (settings, profiles, language files): load, read everything, write, save, reload.
#include "FuzzSupport.h"

#include "common/IniFile.h"
#include "common/QX_Strings.h"

#include <cstdlib>

namespace {

QStringList snapshot(const IniFile &ini)
{
    QStringList out;
    for (const QString &s : ini.sections()) {
        out << QLatin1Char('[') + s + QLatin1Char(']');
        for (const QString &k : ini.keys(s)) {
            out << k + QLatin1Char('=') + ini.readString(s, k, QStringLiteral("<none>"));
            (void)ini.readInteger(s, k, -7);
            (void)ini.readBool(s, k, true);
            if (!ini.valueExists(s, k))
                std::abort();
        }
        if (!ini.sectionExists(s))
            std::abort();
    }
    return out;
}

QString withoutLoneSurrogates(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

} // namespace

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

    IniFile ini;
    ini.loadFromBytes(bytes);
    // Text that UTF-8 cannot hold (a lone surrogate from a UTF-16 file) is saved as U+FFFD.
    QStringList before = snapshot(ini);
    for (QString &entry : before)
        entry = withoutLoneSurrogates(entry);

    // What was read survives a save and a reload, and saving again changes nothing.
    const QByteArray saved = ini.toBytes();
    IniFile again;
    again.loadFromBytes(saved);
    if (snapshot(again) != before)
        std::abort();
    if (again.toBytes() != saved)
        std::abort();

    // A value written by the program reads back after a reload, whatever else the file holds.
    QString value = QString::fromUtf8(bytes.left(64));
    value.remove(QChar('\r')).remove(QChar('\n'));
    value = TrimBlanks(value); // values are read trimmed of characters <= 32
    again.writeString(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"), value);
    again.writeInteger(QStringLiteral("FuzzSection"), QStringLiteral("FuzzInt"), int(size) - 5);
    again.deleteKey(QStringLiteral("FuzzSection"), QStringLiteral("Missing"));
    IniFile third;
    third.loadFromBytes(again.toBytes());
    if (third.readString(QStringLiteral("fuzzsection"), QStringLiteral("fuzzkey"), QString()) !=
        value)
        std::abort();
    if (third.readInteger(QStringLiteral("FUZZSECTION"), QStringLiteral("FuzzInt"), 0) !=
        int(size) - 5)
        std::abort();

    (void)IniFile::parseInteger(QString::fromUtf8(bytes.left(32)));
    return 0;
}
