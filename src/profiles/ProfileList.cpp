/*
 * Finds the profile files on disk, turns them into picker entries and maps a chosen entry back to
 * an action. GetProfiles gathers and sorts the files, and AP_AddProfile reads one display name
 * from each. ProfilePickerTexts and ProfileChoiceFor must be given the same list in the same
 * order, since an entry is tied to its profile by position alone. The markup and brightness
 * helpers work on colours with the first channel in the lowest byte.
 */
#include "profiles/ProfileList.h"

#include "common/IniFile.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString BackgroundMarker = QStringLiteral("[clb=");
const QString TextColorMarker = QStringLiteral("[clf=");

// Three fixed-width fields after the marker: characters 1-3, 5-7 and 9-11 after the "=".
std::optional<uint32_t> markupColor(const QString &text, const QString &marker)
{
    const int at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Fields start 4 characters apart: for "[clb=255,128,000]" the offsets 0, 4 and 8 give 255,
    // 128 and 0, and the result is 0x000080FF. The separators and the closing bracket are not
    // checked.
    const int first = at + marker.size();
    uint32_t color = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const auto v = ParseIntegerText(text.mid(first + channel * 4, 3));
        if (!v)
            return std::nullopt;
        // The mask keeps a channel from spilling into the next one: 300 becomes 44.
        color |= (uint32_t(*v) & 0xFF) << (8 * channel);
    }
    return color;
}

} // namespace

QString ProfileDisplayText(const QString &displayName)
{
    QString text = displayName;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return text;
}

TProfileMarkup ParseProfileMarkup(const QString &text)
{
    TProfileMarkup m;
    m.Background = markupColor(text, BackgroundMarker);
    m.TextColor = markupColor(text, TextColorMarker);
    // The text ends at whichever marker comes first, even one whose colour could not be read, so
    // broken markup is not shown either.
    int cut = text.size();
    for (const QString &marker : {BackgroundMarker, TextColorMarker}) {
        const int at = text.indexOf(marker);
        if (at >= 0)
            cut = std::min(cut, int(at));
    }
    m.Text = TrimBlanks(text.left(cut));
    return m;
}

uint32_t ChangeColorBrightness(uint32_t color, int percent, bool lighten)
{
    uint32_t result = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int c = int((color >> (8 * channel)) & 0xFF);
        // Integer division drops the fraction: 5 at 10 percent gives 0 and stays 5. With c = 200
        // and 50 percent, d is 100, so lightening reaches 300 and is held at 255, while darkening
        // gives 100. A channel of 0 cannot be lightened. The top byte of the colour is dropped.
        const int d = c * percent / 100;
        const int v = std::clamp(lighten ? c + d : c - d, 0, 255);
        result |= uint32_t(v) << (8 * channel);
    }
    return result;
}

bool AP_AddProfile(QVector<TProfileInfo> &list, const QString &fName)
{
    if (!FileExists(fName))
        return false;
    TProfileInfo info;
    info.ShortFileName = ExtractFileName(fName);
    info.Folder = ExtractFileDir(fName);
    // Only the name is needed: the rest of the profile is not read.
    info.DisplayName =
        ReadIniSection(fName, QStringLiteral("MAIN")).value(QStringLiteral("displayname"));
    // Just the last extension goes: "Rock.v2.ini" is shown as "Rock.v2".
    if (info.DisplayName.isEmpty())
        info.DisplayName = QFileInfo(info.ShortFileName).completeBaseName();
    list.append(info);
    return true;
}

QVector<TProfileInfo> GetProfiles(const QString &profilesDir, const QString &lastProfileFile,
                                  const QString &shippedDir)
{
    QStringList files;
    FindFiles(QStringLiteral("*.ini"), profilesDir, files, {}, 0);
    // Same spelling, only delimiters normalized: "dir//__Last.ini" is still the last session.
    const QString last = QDir::cleanPath(lastProfileFile);
    files.removeIf([&last](const QString &f) { return QDir::cleanPath(f) == last; });
    if (!shippedDir.isEmpty() && QDir::cleanPath(shippedDir) != QDir::cleanPath(profilesDir)) {
        // Names are compared in lower case, so the user's "rock.ini" hides a shipped "Rock.ini".
        QSet<QString> own;
        for (const QString &f : std::as_const(files))
            own.insert(ExtractFileName(f).toLower());
        // A last-session file among the shipped ones is no profile either.
        own.insert(ExtractFileName(last).toLower());
        QStringList shipped;
        FindFiles(QStringLiteral("*.ini"), shippedDir, shipped, {}, 0);
        for (const QString &f : std::as_const(shipped))
            if (!own.contains(ExtractFileName(f).toLower()))
                files << f;
    }
    // Sorted by file name, not by display name or folder, so user and shipped profiles mix in one
    // sequence.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QString::compare(ExtractFileName(a), ExtractFileName(b), Qt::CaseInsensitive) < 0;
    });
    QVector<TProfileInfo> list;
    for (const QString &f : std::as_const(files))
        AP_AddProfile(list, f);
    return list;
}

QStringList ProfilePickerTexts(const QVector<TProfileInfo> &profiles,
                               const QString &lastSessionText, const QString &defaultsText)
{
    // These two texts take positions 0 and 1, matching LastSessionEntry and DefaultSettingsEntry;
    // changing the order here means changing the constants too.
    QStringList texts{lastSessionText, defaultsText};
    for (const TProfileInfo &p : profiles)
        texts << ProfileDisplayText(p.DisplayName);
    return texts;
}

TProfileChoice ProfileChoiceFor(int index, const QVector<TProfileInfo> &profiles,
                                const QString &profilesDir, const QString &lastProfileFile)
{
    if (index == LastSessionEntry)
        return {TProfileChoice::LoadLastSession, lastProfileFile};
    if (index == DefaultSettingsEntry)
        return {TProfileChoice::ApplyDefaults, {}};
    // No selection chooses nothing rather than reading before the list.
    if (index < 0 || profiles.isEmpty())
        return {};
    // The checks above leave an index of at least 2, so k is never negative. An index past the end
    // falls back to the first profile: with 3 profiles, entry 7 gives k = 5 and then 0.
    int k = index - FirstProfileEntry;
    if (k >= profiles.size())
        k = 0;
    const TProfileInfo &profile = profiles.at(k);
    const QString folder = profile.Folder.isEmpty() ? profilesDir : profile.Folder;
    return {TProfileChoice::LoadFile, NormalizeDir(folder) + PathDelim + profile.ShortFileName};
}
