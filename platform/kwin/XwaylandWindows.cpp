// XWayland's X windows as KWin knows them.
#include "platform/kwin/XwaylandWindows.h"

#include "platform/x11/XConnection.h"
#include "platform/x11/XcbAtom.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Freed {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Freed>;

// How far a frame may hold the managed window below it (KWin's: two levels).
constexpr int framesDepth = 4;

bool managed(xcb_connection_t *c, xcb_atom_t state, xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, state, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return property && property->type != XCB_ATOM_NONE;
}

Reply<xcb_query_tree_reply_t> treeOf(xcb_connection_t *c, xcb_window_t window)
{
    return Reply<xcb_query_tree_reply_t>(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
}

} // namespace

std::optional<quint32> managedXWindowOf(quint32 window, const QByteArray &display)
{
    const XConnection x = connectToX(display);
    if (!x.connection)
        return std::nullopt;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> c(x.connection, xcb_disconnect);
    // No client is managed where nobody has made the atom.
    const xcb_atom_t state = internAtom(c.get(), "WM_STATE", true);
    if (state == XCB_ATOM_NONE)
        return std::nullopt;
    // The window itself, or one it lies inside, up to the root's child.
    xcb_window_t at = window;
    for (int depth = 0; depth < 64; ++depth) {
        if (managed(c.get(), state, at))
            return at;
        const Reply<xcb_query_tree_reply_t> tree = treeOf(c.get(), at);
        // The root window belongs to no window.
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return std::nullopt;
        if (tree->parent == tree->root)
            break;
        at = tree->parent;
    }
    // A frame: the managed window inside it, breadth first.
    std::vector<xcb_window_t> level{window};
    for (int depth = 0; depth < framesDepth && !level.empty(); ++depth) {
        std::vector<xcb_window_t> below;
        for (const xcb_window_t each : level) {
            const Reply<xcb_query_tree_reply_t> tree = treeOf(c.get(), each);
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                if (managed(c.get(), state, children[i]))
                    return children[i];
                below.push_back(children[i]);
            }
        }
        level = std::move(below);
    }
    return std::nullopt;
}
