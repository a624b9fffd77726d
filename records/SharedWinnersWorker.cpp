#include "records/SharedWinnersWorker.h"

#include <QCoreApplication>
#include <QThread>

// Lives on the worker's thread and holds the back end there, so it is used and destroyed on that thread.
class SharedWinnersWorker::Runner : public QObject
{
public:
    explicit Runner(std::shared_ptr<WinnersBackend> backend) : m_backend(std::move(backend)) {}
    void run(const std::function<void(WinnersBackend &)> &job, const std::shared_ptr<std::atomic<bool>> &alive,
             bool answers)
    {
        // Once let go, the questions still queued are dropped: nobody waits for their answers. A job
        // without an answer (letting a reader go) still runs, so what it holds goes on this thread.
        if (*alive || !answers)
            job(*m_backend);
    }

private:
    std::shared_ptr<WinnersBackend> m_backend;
};

SharedWinnersWorker::SharedWinnersWorker(std::shared_ptr<WinnersBackend> backend, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_runner(new Runner(std::move(backend))),
      m_alive(std::make_shared<std::atomic<bool>>(true))
{
    m_thread->setObjectName(QStringLiteral("shared winners database"));
    m_runner->moveToThread(m_thread);
    // The runner (with the back end and its connections) goes on its own thread when the loop ends; the
    // thread object goes when the thread has ended.
    QObject::connect(m_thread, &QThread::finished, m_runner, &QObject::deleteLater);
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

SharedWinnersWorker::~SharedWinnersWorker()
{
    *m_alive = false;
    // Asked through its own queue, so the thread ends after the job it is in; nothing here waits.
    QThread *thread = m_thread;
    QMetaObject::invokeMethod(
        m_runner, [thread] { thread->quit(); }, Qt::QueuedConnection);
}

void SharedWinnersWorker::enqueue(std::function<void(WinnersBackend &)> job, QObject *context,
                                  std::function<void()> done)
{
    ++m_pending;
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    QPointer<QObject> target(context);
    QPointer<SharedWinnersWorker> self(this);
    const bool answers = static_cast<bool>(done);
    Runner *runner = m_runner;
    QMetaObject::invokeMethod(
        runner,
        [runner, job = std::move(job), done = std::move(done), alive, target, self, answers] {
            runner->run(job, alive, answers);
            if (!answers)
                return;
            // Back on the GUI thread; the application object is there as long as the program runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [done, alive, target, self] {
                    if (self)
                        --self->m_pending;
                    if (*alive && target)
                        done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!answers)
        --m_pending;
}
