#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

// One profile file of the profile picker.
struct TProfileInfo
{
    QString ShortFileName; // name with extension, no directory
    QString DisplayName;   // MAIN/DisplayName, or the file name without extension
    QString Folder;        // where the file was found
};

// The picker's fixed entries come first; profile k is entry FirstProfileEntry + k.
inline constexpr int LastSessionEntry = 0;
inline constexpr int DefaultSettingsEntry = 1;
inline constexpr int FirstProfileEntry = 2;

// A profile's picker text: the DisplayName with "\n" and "\t" (two characters each) turned
// into a line break and a tab; colour markup is kept (see ParseProfileMarkup).
QString ProfileDisplayText(const QString &displayName);

// What an entry shows: the text before the first "[clb=" / "[clf=" marker, trimmed, and
// the colours (0x00BBGGRR) of the markers that are well formed.
struct TProfileMarkup
{
    QString Text;
    std::optional<uint32_t> Background; // "[clb=RRR,GGG,BBB]"
    std::optional<uint32_t> TextColor;  // "[clf=RRR,GGG,BBB]"
};
TProfileMarkup ParseProfileMarkup(const QString &text);

// Each channel c becomes c + c * percent div 100 (or minus when darkening), held in 0..255.
uint32_t ChangeColorBrightness(uint32_t color, int percent, bool lighten);
inline uint32_t LightenColor(uint32_t color, int percent)
{
    return ChangeColorBrightness(color, percent, true);
}

// Appends the profile `fName` to `list` when the file exists.
bool AP_AddProfile(QVector<TProfileInfo> &list, const QString &fName);

// The "*.ini" files directly in `profilesDir`, sorted by name without regard to case,
// without the last-session profile. With `shippedDir`, the profiles that came with the program
// join them, except where the user has a profile of the same name.
QVector<TProfileInfo> GetProfiles(const QString &profilesDir, const QString &lastProfileFile,
                                  const QString &shippedDir = QString());

// The picker's entries: the two fixed texts, then every profile's display text.
QStringList ProfilePickerTexts(const QVector<TProfileInfo> &profiles,
                               const QString &lastSessionText, const QString &defaultsText);

// What choosing picker entry `index` does.
struct TProfileChoice
{
    enum Kind { Nothing, LoadLastSession, ApplyDefaults, LoadFile };
    Kind Action = Nothing;
    QString Path; // the file to load (LoadLastSession and LoadFile)
};
// A profile without a Folder of its own is taken from `profilesDir`.
TProfileChoice ProfileChoiceFor(int index, const QVector<TProfileInfo> &profiles,
                                const QString &profilesDir, const QString &lastProfileFile);
