#include "core/RowFeed.h"

#include <algorithm>

void RowFeed::arrived(int rows)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (rows <= m_rows)
        return;
    m_rows = rows;
    // A reader woken for nothing would contend for the lock with the filler, at every
    // band: with a reader a core, that held the filler up.
    for (Reader *reader : m_waiting)
        if (reader->rows <= rows)
            reader->wake.notify_one();
}

void RowFeed::giveUp()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_givenUp = true;
    for (Reader *reader : m_waiting)
        reader->wake.notify_one();
}

int RowFeed::waitFor(int rows)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_givenUp && m_rows < rows) {
        Reader reader{rows, {}};
        m_waiting.push_back(&reader);
        reader.wake.wait(lock, [&] { return m_givenUp || m_rows >= rows; });
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &reader));
    }
    return m_givenUp ? -1 : m_rows;
}
