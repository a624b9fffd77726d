#pragma once
#include "records/WinnersBackend.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

// The one owner of the shared winners database's connections: a thread of its own that runs every call
// of the back end (SharedWinnersBackend blocks until the server answers or its deadline passes), one
// after the other in the order they were posted. The GUI thread posts a job and is told its result later
// on its own event loop; it never waits for the worker.
//
// The worker is let go without waiting: its thread finishes the job it is in (a few seconds at most),
// drops the rest and ends on its own, and the back end, with its connections, goes with it there.
class SharedWinnersWorker : public QObject
{
    Q_OBJECT
public:
    explicit SharedWinnersWorker(std::shared_ptr<WinnersBackend> backend, QObject *parent = nullptr);
    ~SharedWinnersWorker() override;

    // Runs job on the worker with the back end; then done(result) on the GUI thread, unless context has
    // gone by then or the worker was let go.
    template <typename Result>
    void post(std::function<Result(WinnersBackend &)> job, QObject *context, std::function<void(Result)> done)
    {
        auto result = std::make_shared<Result>();
        enqueue([job = std::move(job), result](WinnersBackend &backend) { *result = job(backend); }, context,
                [result, done = std::move(done)] { done(std::move(*result)); });
    }
    // A job whose result nobody waits for (the worker lets a reader go, say).
    void post(std::function<void(WinnersBackend &)> job) { enqueue(std::move(job), nullptr, {}); }

    // Jobs posted and not answered yet.
    int pending() const { return m_pending; }

private:
    class Runner;
    void enqueue(std::function<void(WinnersBackend &)> job, QObject *context, std::function<void()> done);

    QThread *m_thread;
    Runner *m_runner;
    std::shared_ptr<std::atomic<bool>> m_alive; // false once let go: answers still on their way are dropped
    int m_pending = 0;
};
