// Rows of a picture that is still being filled, handed from the thread that fills it to
// those that read it: a reader waits for the rows it needs, the filler says how far it
// has come, or that it has given up.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

class RowFeed {
public:
    // The rows from the top down to rows (exclusive) are filled; never goes back. Wakes
    // only the readers whose rows are there now.
    void arrived(int rows);
    // No more rows will come.
    void giveUp();
    // Waits until at least rows rows are filled; returns how many are, or -1 once the
    // filler has given up.
    [[nodiscard]] int waitFor(int rows);

private:
    struct Reader {
        int rows;
        std::condition_variable wake;
    };

    std::mutex m_mutex;
    std::vector<Reader *> m_waiting;
    int m_rows = 0;
    bool m_givenUp = false;
};
