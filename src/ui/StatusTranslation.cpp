/*
 * Maps the old language's MAIN texts to the new ones; if two entries share an old text, the later
 * one wins.
 */
#include "ui/StatusTranslation.h"

#include "lang/AppStrings.h"

StatusTranslation::StatusTranslation(const TAppStrings &before, const TAppStrings &now)
    : m_oldError(before.Main.Error), m_newError(now.Main.Error)
{
    for (const TAppStrings::StringField &f : TAppStrings::fields())
        if (f.section == QLatin1String("MAIN") && !f.of(before).isEmpty())
            m_texts.insert(f.of(before), f.of(now));
}

QString StatusTranslation::operator()(const QString &status) const
{
    if (const auto it = m_texts.constFind(status); it != m_texts.cend())
        return it.value();
    // "Error (1)" is no table entry, so the old word is cut off and " (1)" follows the new one.
    if (!m_oldError.isEmpty() && status.startsWith(m_oldError + QStringLiteral(" (")))
        return m_newError + status.mid(m_oldError.size());
    return status;
}
