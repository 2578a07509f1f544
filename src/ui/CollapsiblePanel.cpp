/*
 * Builds a foldable panel from a header button above a body widget, and a scroll area that stacks
 * such panels. A header click goes through setCollapsed like a call from code, and that method
 * brings flag, body and arrow in step before it signals.
 */
#include "ui/CollapsiblePanel.h"

#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

CollapsiblePanel::CollapsiblePanel(const QString &name, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_body(new QWidget(this)),
      m_bodyLayout(new QVBoxLayout(m_body))
{
    setObjectName(name);
    m_header->setObjectName(name + QStringLiteral("Header"));
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setAutoRaise(true);
    m_header->setCheckable(false);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    connect(m_header, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });

    m_bodyLayout->setContentsMargins(8, 2, 4, 6);
    m_bodyLayout->setSpacing(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
}

void CollapsiblePanel::setCaption(const QString &caption)
{
    m_header->setText(caption);
}

QString CollapsiblePanel::caption() const
{
    return m_header->text();
}

void CollapsiblePanel::setCollapsed(bool collapsed)
{
    // Asking for the current state again changes nothing and sends no signal.
    if (collapsed == m_collapsed)
        return;
    // Stored before the signal, so a slot that asks isCollapsed gets the new state.
    m_collapsed = collapsed;
    m_body->setVisible(!collapsed);
    m_header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    Q_EMIT collapsedChanged(collapsed);
}

PanelGroup::PanelGroup(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("cpg"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(this);
    m_layout = new QVBoxLayout(inner);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    // The stretch stays the last item and takes the spare height, which keeps the panels at the
    // top.
    m_layout->addStretch(1);
    setWidget(inner);
}

void PanelGroup::addPanel(CollapsiblePanel *panel)
{
    // Goes in just before the stretch, so panels keep call order: the first call sees a count of 1
    // and uses index 0, the second uses index 1.
    m_layout->insertWidget(m_layout->count() - 1, panel);
}

void PanelGroup::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}
