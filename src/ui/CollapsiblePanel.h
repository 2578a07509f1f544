#pragma once

#include <QScrollArea>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// One panel of the side panel group: a header that collapses and expands a body.
class CollapsiblePanel : public QWidget
{
    Q_OBJECT
public:
    explicit CollapsiblePanel(const QString &name, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    // The body's layout; the panel's controls go here.
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }
    QWidget *body() const { return m_body; }
    QToolButton *header() const { return m_header; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

Q_SIGNALS:
    void collapsedChanged(bool collapsed);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    bool m_collapsed = false;
};

// The vertical group of panels, scrolling when the window is too short for all of them.
class PanelGroup : public QScrollArea
{
    Q_OBJECT
public:
    explicit PanelGroup(QWidget *parent = nullptr);
    void addPanel(CollapsiblePanel *panel);
    void scrollToTop();

private:
    QVBoxLayout *m_layout;
};
