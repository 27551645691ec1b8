// A run-long window that is made the first time it is used and kept for the rest of the
// run. Nothing reaches it before then, so it holds exactly what a window made at start-up
// would hold, and start-up does not pay for its controls.
#pragma once

#include <functional>
#include <memory>

template <class Window>
class RunLong {
public:
    using Maker = std::function<std::unique_ptr<Window>()>;

    explicit RunLong(Maker make) : m_make(std::move(make)) {}
    RunLong(const RunLong &) = delete;
    RunLong &operator=(const RunLong &) = delete;

    // The window, made now if this is its first use.
    Window *get() const
    {
        if (!m_window)
            m_window = m_make();
        return m_window.get();
    }
    Window *operator->() const { return get(); }
    Window &operator*() const { return *get(); }
    // Whether it has been used yet.
    bool made() const { return m_window != nullptr; }

private:
    Maker m_make;
    mutable std::unique_ptr<Window> m_window;
};
