#include "yaroze/SIOConsPage.h"

#include "yaroze/LinkStateLine.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/YarozeDirPage.h"
#include "yaroze/YarozePcPage.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>

namespace kelvane::yaroze {

SIOConsPage::SIOConsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    mpc = new QTabWidget(this);
    mpc->setObjectName(QStringLiteral("mpc"));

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

    mpc->setGeometry(0, 0, 640, LogTop - 20);
    LogLabel->setGeometry(4, LogTop - 18, LogLabel->sizeHint().width(), 16);
    m_linkState->setGeometry(LogLabel->sizeHint().width() + 16, LogTop - 18,
                             620 - LogLabel->sizeHint().width(), 16);
    Memo4->setGeometry(0, LogTop, 640, 120);
    // The pages above the log and a few of its lines: less, and the window's page area scrolls.
    setMinimumHeight(LogTop + 64);
}

void SIOConsPage::FormResize() {
    mpc->setGeometry(0, 0, width(), LogTop - 20);
    const int labelWidth = LogLabel->sizeHint().width();
    LogLabel->setGeometry(4, LogTop - 18, labelWidth, 16);
    // The state line takes the rest of the row, so the log's top edge stays where it is.
    m_linkState->setGeometry(labelWidth + 16, LogTop - 18, std::max(0, width() - labelWidth - 20), 16);
    Memo4->setGeometry(0, LogTop, width(), std::max(0, height() - LogTop));
}

void SIOConsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

} // namespace kelvane::yaroze
