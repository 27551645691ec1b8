// Rows of a picture that is still being filled, handed from the thread that fills it to
// one that reads it: the reader waits for the rows it needs, the filler says how far it
// has come, or that it has given up.
#pragma once

#include <condition_variable>
#include <mutex>

class RowFeed {
public:
    // The rows from the top down to rows (exclusive) are filled; never goes back.
    void arrived(int rows);
    // No more rows will come.
    void giveUp();
    // Waits until at least rows rows are filled; returns how many are, or -1 once the
    // filler has given up.
    [[nodiscard]] int waitFor(int rows);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_rows = 0;
    bool m_givenUp = false;
};
