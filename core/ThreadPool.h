// A few threads that share out numbered jobs, one job on one core at a time.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <vector>

class ThreadPool {
public:
    // A pool that runs jobs on `threads` threads at once, the caller of run() being one
    // of them: threads - 1 are started here (fewer when the system refuses more), each
    // on a stack of kStackBytes.
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    // The cores this process may run on.
    static int machineThreads();
    // 0 when a thread can be started now, or the system's error number (a process
    // limit reached, no memory for a stack): what needs threads can say so at once.
    static int threadStartError();
    // How many jobs run at once.
    int threads() const { return int(m_workers.size()) + 1; }

    // Runs job(0) to job(count - 1), each once, and returns when all have ended. An
    // exception thrown by a job is thrown here once every job has ended.
    void run(int count, const std::function<void(int)> &job);

    // The jobs compress and convert rows: their deepest calls need a few kilobytes. A
    // stack this small is kept by the C library when the thread ends, for the next one,
    // where the default 8 MiB ones of a pool a core were given back one by one, on the
    // way out of every encoding.
    static constexpr size_t kStackBytes = 512 * 1024;

private:
    static void *serveThread(void *pool);
    void serve();
    // Takes and runs jobs of the current batch until none is left; called locked.
    void takeJobs(std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_allDone;
    const std::function<void(int)> *m_job = nullptr;
    int m_count = 0;
    int m_next = 0;
    int m_finished = 0;
    unsigned long m_batch = 0;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::vector<pthread_t> m_workers;
};
