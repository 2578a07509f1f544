#pragma once

#include <QHash>
#include <QString>

class TAppStrings;

// A status written in the table's words of one language, in another's: the text of the same
// entry; "Error (1)" keeps its code; any other text stays.
class StatusTranslation
{
public:
    StatusTranslation(const TAppStrings &before, const TAppStrings &now);
    QString operator()(const QString &status) const;

private:
    QHash<QString, QString> m_texts;
    QString m_oldError;
    QString m_newError;
};
