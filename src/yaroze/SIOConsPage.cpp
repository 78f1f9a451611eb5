#include "yaroze/SIOConsPage.h"

#include "yaroze/LinkStateLine.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/YarozeDirPage.h"
#include "yaroze/YarozePcPage.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace kelvane::yaroze {

SIOConsPage::SIOConsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    // The sub-pages keep their height and scroll in here when the page leaves them less.
    m_subArea = new QScrollArea(this);
    m_subArea->setObjectName(QStringLiteral("subPagesArea"));
    m_subArea->setWidgetResizable(true);
    m_subArea->setFrameShape(QFrame::NoFrame);
    m_subArea->setFocusPolicy(Qt::NoFocus);
    mpc = new QTabWidget;
    mpc->setObjectName(QStringLiteral("mpc"));
    mpc->setMinimumHeight(LogTop - 20);

    m_sendFiles = new SendFilesPage;
    mpc->addTab(m_sendFiles, tr("Send Files"));
    m_yarozePc = new YarozePcPage;
    mpc->addTab(m_yarozePc, tr("Yaroze/PC"));
    m_yarozeDir = new YarozeDirPage;
    mpc->addTab(m_yarozeDir, tr("Yaroze Dir"));

    LogLabel = new QLabel(tr("Transfer Information Window"), this);
    Memo4 = new QPlainTextEdit(this);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    Memo4->setReadOnly(true);
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo4->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo4->setToolTip(tr("Double click to save contents as PSXIO.TXT"));
    Memo4->setUndoRedoEnabled(false);
    Memo4->setMaximumBlockCount(LogMaxLines);
    LogLabel->setBuddy(Memo4);
    m_linkState = new LinkStateLine(this);
    m_subArea->setWidget(mpc);

    resize(640, LogTop + 120);
    FormResize();
    // The sub-pages' tabs, the log's row and its few lines: less, and the window's page area
    // scrolls.
    setMinimumHeight(mpc->tabBar()->sizeHint().height() + 20 + logMinHeight());
}

int SIOConsPage::logMinHeight() const {
    const int frame = 2 * Memo4->frameWidth();
    const int margin = 2 * int(Memo4->document()->documentMargin());
    return LogMinLines * Memo4->fontMetrics().lineSpacing() + frame + margin +
           Memo4->horizontalScrollBar()->sizeHint().height();
}

void SIOConsPage::FormResize() {
    // The log's top stays at LogTop while the page has room for its few lines below it.
    const int logTop = std::min(LogTop, std::max(0, height() - logMinHeight()));
    m_subArea->setGeometry(0, 0, width(), std::max(0, logTop - 20));
    const int labelWidth = LogLabel->sizeHint().width();
    LogLabel->setGeometry(4, logTop - 18, labelWidth, 16);
    // The state line takes the rest of the row, so the log's top edge stays where it is.
    m_linkState->setGeometry(labelWidth + 16, logTop - 18, std::max(0, width() - labelWidth - 20), 16);
    Memo4->setGeometry(0, logTop, width(), std::max(0, height() - logTop));
}

void SIOConsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

} // namespace kelvane::yaroze
