// The reference for the console's start-up: a bare Qt 800×400 window that paints once, started the same way.
// Prints the wall times of its first paint and of its first whole frame as the console does under
// PRIZEDRAW_TRACE_STARTUP=1.
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_painted) {
            m_painted = true;
            fprintf(stderr, "first-paint-epoch-ms %lld cpu-ms %lld\n",
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                    static_cast<long long>(std::clock() * 1000LL / CLOCKS_PER_SEC));
            QMetaObject::invokeMethod(
                this,
                [] {
                    fprintf(stderr, "first-frame-epoch-ms %lld cpu-ms %lld\n",
                            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                            static_cast<long long>(std::clock() * 1000LL / CLOCKS_PER_SEC));
                },
                Qt::QueuedConnection);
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
