#include "core/RowFeed.h"

void RowFeed::arrived(int rows)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (rows <= m_rows)
            return;
        m_rows = rows;
    }
    m_changed.notify_all();
}

void RowFeed::giveUp()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_givenUp = true;
    }
    m_changed.notify_all();
}

int RowFeed::waitFor(int rows)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_givenUp || m_rows >= rows; });
    return m_givenUp ? -1 : m_rows;
}
