#include "ui/Icons.h"

#include <QIconEngine>

#include <functional>
#include <utility>

// The resources live in a static library; referencing them here keeps them linked in.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Makes the picture when it is first drawn or measured. Reading an SVG loads the SVG plug-in
// and parses the file; most icons sit in menus that start-up never opens. The pictures are
// ours, compiled into the program, so an icon is never null and asking need not make it
// (tool buttons ask while they lay out).
class DeferredIconEngine final : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                 QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return m_made ? m_icon.isNull() : false; }
    QString key() const override { return QStringLiteral("KelvarnDeferred"); }
    QIconEngine *clone() const override
    {
        auto *copy = new DeferredIconEngine(m_make);
        copy->m_icon = m_icon;
        copy->m_made = m_made;
        return copy;
    }

private:
    QIcon &icon()
    {
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

QIcon ThemeIcon(const QString &themeName, const QString &ownFile)
{
    initResources();
    return QIcon(new DeferredIconEngine([themeName, ownFile] {
        const QIcon own(QStringLiteral(":/icons/") + ownFile + QStringLiteral(".svg"));
        return themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own);
    }));
}

QIcon AppIcon()
{
    initResources();
    // The SVG is drawn only at the sizes asked for; without the SVG plug-in the pictures of
    // every size serve (decoding them all is costly, so it happens once, when first shown).
    static const QIcon icon(new DeferredIconEngine([] {
        QIcon svg(QStringLiteral(":/icons/app.svg"));
        if (!svg.isNull())
            return svg;
        QIcon i;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            i.addFile(QStringLiteral(":/icons/app-%1.png").arg(size), QSize(size, size));
        return i;
    }));
    return icon;
}
