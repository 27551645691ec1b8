// The whole X11 desktop for the command line: RandR's monitors, the root window's pixels,
// windows placed through their frames and the pointer's image from XFixes.
#include "platform/x11/X11Desktop.h"

#include "core/Failure.h"
#include "core/PointerBlend.h"
#include "platform/Modules.h"
#include "platform/x11/XcbAtom.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace {

// A reply of xcb's, freed with free() as xcb wants.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *pointer)
{
    return Reply<T>(pointer, &std::free);
}

QString windowText(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

Failure notShown(quint32 window)
{
    return Failure(QStringLiteral("Window %1 is not shown on the screen").arg(windowText(window)));
}

} // namespace

X11Desktop::X11Desktop(std::unique_ptr<X11Screen> screen) : m_screen(std::move(screen)) {}

X11Desktop::~X11Desktop() = default;

QRect X11Desktop::wholeRect()
{
    xcb_connection_t *c = m_screen->connection();
    auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_screen->rootWindow()), nullptr));
    if (!geometry)
        throw Failure(QStringLiteral("The screen could not be read"));
    return QRect(0, 0, geometry->width, geometry->height);
}

std::vector<Monitor> X11Desktop::monitors()
{
    xcb_connection_t *c = m_screen->connection();
    std::vector<Monitor> list;
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present)
        return list;
    auto answer = reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, m_screen->rootWindow(), 1), nullptr));
    if (!answer)
        return list;
    // The names are asked for together: one round trip for all of them.
    std::vector<xcb_get_atom_name_cookie_t> names;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(answer.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        list.push_back({QString(), QRect(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0});
        names.push_back(xcb_get_atom_name(c, it.data->name));
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (auto name = reply(xcb_get_atom_name_reply(c, names[i], nullptr)))
            list[i].name = QString::fromUtf8(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
    return list;
}

// A bitmap of the screen's depth for a capture of area, its pixels in the format that
// keeps every bit the screen has (5-6-5, 10 bits a channel). Not filled first: the read
// replaces or overwrites every pixel.
Bitmap X11Desktop::unfilledCapture(const QRect &area)
{
    Bitmap bitmap = makeUnfilledBitmap(area.width(), area.height(), m_screen->depth());
    const PixelFormat keeping = m_screen->keepingFormat();
    if (!bitmap.pixels.isNull() && bitmap.pixels.format() != keeping)
        bitmap.pixels = Pixels(area.width(), area.height(), keeping);
    if (bitmap.pixels.isNull())
        throw Failure(QStringLiteral("Not enough memory for a %1x%2 capture").arg(area.width()).arg(area.height()));
    return bitmap;
}

Bitmap X11Desktop::grab(const QRect &area)
{
    Bitmap bitmap = unfilledCapture(area);
    m_screen->grabArea(bitmap, area.topLeft());
    return bitmap;
}

Bitmap X11Desktop::grabInBands(const QRect &area, const RowsArrived &arrived)
{
    Bitmap bitmap = unfilledCapture(area);
    m_screen->grabAreaInBands(bitmap, area.topLeft(), [&](int rows) { arrived(bitmap, rows); });
    return bitmap;
}

bool X11Desktop::readRgb32InBands(const QRect &area, const BandRows &band)
{
    // Where the screen has more bits than RGB32 keeps, or fewer, they are laid out otherwise.
    if (m_screen->keepingFormat() != PixelFormat::RGB32)
        return false;
    return m_screen->readAreaInBands(area, band);
}

quint32 X11Desktop::topLevelOf(quint32 window)
{
    // A reparenting window manager puts the window into a frame of its own, a child of
    // the root window; without one the window is its own top level.
    xcb_connection_t *c = m_screen->connection();
    for (int depth = 0; depth < 64; ++depth) {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            throw Failure(QStringLiteral("There is no window %1").arg(windowText(window)));
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return window;
}

QRect X11Desktop::withFrameExtents(quint32 window, const QRect &rect)
{
    // A manager that draws frames without reparenting (a compositing one) says how far
    // they reach in _NET_FRAME_EXTENTS: left, right, top, bottom.
    xcb_connection_t *c = m_screen->connection();
    const xcb_atom_t extents = internAtom(m_screen->connection(), "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return rect;
    auto property = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
        return rect;
    const auto *e = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    return rect.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

QRect X11Desktop::windowRect(quint32 window, WindowFrame frame)
{
    xcb_connection_t *c = m_screen->connection();
    // The window's own area: the frame, the manager's window around it, is left out, and
    // so is the window's border.
    const xcb_window_t top = frame == WindowFrame::Included ? topLevelOf(window) : window;
    auto attributes = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        throw notShown(window);
    auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    auto place = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, top, m_screen->rootWindow(), 0, 0), nullptr));
    if (!geometry || !place)
        throw notShown(window);
    // The border belongs to the window as it shows on the screen.
    const int border = frame == WindowFrame::Included ? geometry->border_width : 0;
    QRect rect(place->dst_x - border, place->dst_y - border, geometry->width + 2 * border,
               geometry->height + 2 * border);
    if (top == window && frame == WindowFrame::Included)
        rect = withFrameExtents(window, rect);
    rect &= wholeRect();
    if (rect.isEmpty())
        throw notShown(window);
    return rect;
}

std::vector<quint32> X11Desktop::clientsStacked()
{
    xcb_connection_t *c = m_screen->connection();
    const xcb_atom_t stacking = internAtom(c, "_NET_CLIENT_LIST_STACKING");
    std::vector<quint32> clients;
    if (stacking == XCB_ATOM_NONE)
        return clients;
    auto property = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_screen->rootWindow(), stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!property || property->format != 32)
        return clients;
    const auto *ids = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    clients.assign(ids, ids + xcb_get_property_value_length(property.get()) / 4);
    return clients;
}

std::vector<QRect> X11Desktop::windowsTopFirst(WindowFrame frame)
{
    // Without their frames, the manager's own list of its windows; with them, and where
    // no manager lists any, the root's children, bottom first: frames and windows without
    // a manager's frame alike, override-redirect menus too, as the server stacks them.
    if (frame == WindowFrame::LeftOut)
        if (const std::vector<quint32> clients = clientsStacked(); !clients.empty())
            return shownTopFirst(clients, frame);
    xcb_connection_t *c = m_screen->connection();
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, m_screen->rootWindow()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    return shownTopFirst(std::vector<quint32>(children, children + xcb_query_tree_children_length(tree.get())),
                         frame);
}

std::vector<QRect> X11Desktop::shownTopFirst(const std::vector<quint32> &windows, WindowFrame frame)
{
    // Every question is asked before any answer is read: one round trip for all.
    xcb_connection_t *c = m_screen->connection();
    const xcb_atom_t extentsAtom = internAtom(c, "_NET_FRAME_EXTENTS");
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t place;
        xcb_get_property_cookie_t extents;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const quint32 window : windows)
        asked.push_back({xcb_get_window_attributes(c, window), xcb_get_geometry(c, window),
                         xcb_translate_coordinates(c, window, m_screen->rootWindow(), 0, 0),
                         xcb_get_property(c, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4)});
    const QRect whole = wholeRect();
    std::vector<QRect> shown;
    for (size_t i = windows.size(); i-- > 0;) {
        auto attributes = reply(xcb_get_window_attributes_reply(c, asked[i].attributes, nullptr));
        auto geometry = reply(xcb_get_geometry_reply(c, asked[i].geometry, nullptr));
        auto place = reply(xcb_translate_coordinates_reply(c, asked[i].place, nullptr));
        auto extents = reply(xcb_get_property_reply(c, asked[i].extents, nullptr));
        if (!attributes || !geometry || !place || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // As windowRect() places it: the border and the frame extents with the frame only.
        const int border = frame == WindowFrame::Included ? geometry->border_width : 0;
        QRect rect(place->dst_x - border, place->dst_y - border, geometry->width + 2 * border,
                   geometry->height + 2 * border);
        if (frame == WindowFrame::Included && extents && extents->format == 32
            && xcb_get_property_value_length(extents.get()) == 16) {
            const auto *e = static_cast<const uint32_t *>(xcb_get_property_value(extents.get()));
            rect.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
        }
        rect &= whole;
        if (!rect.isEmpty())
            shown.push_back(rect);
    }
    return shown;
}

quint32 X11Desktop::activeWindow()
{
    xcb_connection_t *c = m_screen->connection();
    const xcb_atom_t active = internAtom(m_screen->connection(), "_NET_ACTIVE_WINDOW");
    auto property = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_screen->rootWindow(), active, XCB_ATOM_WINDOW, 0, 1), nullptr));
    quint32 window = XCB_WINDOW_NONE;
    if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 4)
        window = *static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    if (window == XCB_WINDOW_NONE)
        throw Failure(QStringLiteral("No window is active: the window manager names none"));
    return window;
}

void X11Desktop::drawPointer(Pixels &picture, QPoint origin)
{
    xcb_connection_t *c = m_screen->connection();
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        throw Failure(QStringLiteral("The pointer cannot be drawn: the X server has no XFixes extension"));
    // The server answers the cursor's image only to a client that has said its version.
    free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    auto cursor = reply(xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!cursor)
        throw Failure(QStringLiteral("The pointer cannot be drawn: the X server did not say what it looks like"));
    // Premultiplied ARGB words, one a pixel. Drawn here onto 32-bit pixels; onto the
    // others by Qt's painter, which the window module brings.
    const quint32 *image = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    const QPoint at(cursor->x - cursor->xhot - origin.x(), cursor->y - cursor->yhot - origin.y());
    if (!drawPremultipliedOver(picture, image, cursor->width, cursor->height, at))
        valueOrThrow(moduleEntry(ModuleEntries::kWindowDrawPremultiplied)(picture, image, cursor->width,
                                                                          cursor->height, at));
}
