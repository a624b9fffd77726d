// The reference for the console's start-up: a bare Qt 800×400 window that paints once, started the same way.
// Prints the wall times of its first paint and of its first whole frame as the console does under
// PRIZEDRAW_TRACE_STARTUP=1.
#include "platform/StartupTrace.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_painted) {
            m_painted = true;
            StartupTrace::firstPaint(this);
        }
        QPainter(this).fillRect(rect(), QColor(120, 10, 20));
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setFixedSize(800, 400);
    window.show();
    return app.exec();
}
