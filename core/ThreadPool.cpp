// A few threads that share out numbered jobs, one job on one core at a time.
#include "core/ThreadPool.h"

#include <algorithm>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>

// Shares numbered jobs between the caller of run() and the threads the constructor starts. run()
// describes a batch under m_mutex, wakes the workers and takes jobs itself; each thread claims the
// next index while locked and runs the job unlocked. One set of members holds the batch, so calls
// to run() must not overlap, nor may a job call run() on its own pool. The destructor sets
// m_stopping, wakes the workers and joins them.
ThreadPool::ThreadPool(int threads)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return; // the caller runs every job
    (void)pthread_attr_setstacksize(&attributes, kStackBytes);
    for (int i = 1; i < threads; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, &ThreadPool::serveThread, this) != 0)
            break; // the jobs are shared among the threads there are
        m_workers.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
}

ThreadPool::~ThreadPool()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (const pthread_t worker : m_workers)
        pthread_join(worker, nullptr);
}

int ThreadPool::machineThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int ThreadPool::threadStartError()
{
    try {
        std::thread([] {}).join();
        return 0;
    } catch (const std::system_error &error) {
        return error.code().value();
    }
}

void ThreadPool::run(int count, const std::function<void(int)> &job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_job = &job;
    m_count = count;
    m_next = 0;
    m_finished = 0;
    m_error = nullptr;
    // Workers wait for this number to change, not for jobs to be left: one that wakes after the
    // batch is over finds no index to take and goes back to waiting, without touching m_job.
    ++m_batch;
    if (count > 1)
        m_wake.notify_all();
    // Without workers this call runs the whole batch; with a count of 0 it does nothing and the
    // wait below ends at once.
    takeJobs(lock);
    m_allDone.wait(lock, [this] { return m_finished == m_count; });
    m_job = nullptr;
    if (std::exception_ptr error = std::exchange(m_error, nullptr))
        std::rethrow_exception(error);
}

void *ThreadPool::serveThread(void *pool)
{
    static_cast<ThreadPool *>(pool)->serve();
    return nullptr;
}

void ThreadPool::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted from the pool's start, not the thread's: a batch handed out before this
    // thread got going is still its to share.
    unsigned long seen = 0;
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_batch != seen; });
        if (m_stopping)
            return;
        seen = m_batch;
        takeJobs(lock);
    }
}

void ThreadPool::takeJobs(std::unique_lock<std::mutex> &lock)
{
    while (m_next < m_count) {
        const int index = m_next++;
        const std::function<void(int)> &job = *m_job;
        lock.unlock();
        // Kept until the lock is held again; a job that throws still counts as finished, or run()
        // would wait for ever.
        std::exception_ptr error;
        try {
            job(index);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !m_error)
            m_error = error;
        if (++m_finished == m_count)
            m_allDone.notify_all();
    }
}
