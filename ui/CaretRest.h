#pragma once

#include <QObject>
#include <QTimer>

// Stops the text caret's blinking once the user has left the keyboard, the
// mouse and the input method alone for a while, as the GNOME desktop does:
// the caret then stays drawn and the window draws nothing more until
// something changes. The next key, click, touch or composed text starts the
// blinking again.
//
// It works through the application's one caret setting (the style hints'
// cursor flash time, which every Qt Quick text item follows at once), so it
// reaches every field of every window, sheets and popups included, with
// nothing to add to the fields themselves. A desktop that asks for no
// blinking at all is left as it is.
class CaretRest : public QObject
{
    Q_OBJECT
public:
    // How long without input before the caret rests (the desktop's default).
    static constexpr int kDefaultRestMs = 10000;

    // Watches the whole application's input from now on.
    explicit CaretRest(QObject *parent = nullptr);
    ~CaretRest() override;

    // Tests shorten the wait; it counts from the next input (or from now).
    void setRestInterval(int ms);
    int restInterval() const { return m_timer.interval(); }
    bool resting() const { return m_resting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QTimer m_timer;
    // The blink period the desktop asked for, put back on waking.
    int m_flashTime = 0;
    bool m_resting = false;
};
