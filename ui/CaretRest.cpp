#include "CaretRest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretRest::CaretRest(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultRestMs);
    connect(&m_timer, &QTimer::timeout, this, &CaretRest::rest);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    m_timer.start();
}

CaretRest::~CaretRest()
{
    // The setting outlives this object: never leave the application without a blink.
    wake();
}

void CaretRest::setRestInterval(int ms)
{
    m_timer.setInterval(ms);
    if (!m_resting)
        m_timer.start();
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
        // One input reaches the window and then its item: restarting twice costs nothing.
        wake();
        m_timer.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretRest::rest()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    if (m_resting || !hints || hints->cursorFlashTime() <= 0)
        return;
    m_flashTime = hints->cursorFlashTime();
    m_resting = true;
    // Every text item stops its blink timer and shows its caret at once.
    hints->setCursorFlashTime(0);
}

void CaretRest::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    if (QStyleHints *hints = QGuiApplication::styleHints())
        hints->setCursorFlashTime(m_flashTime);
}
