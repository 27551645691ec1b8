// The windows of sway's tree (its get_tree answer), the top-most first, as -s picks them
// under the pointer: fullscreen ones over all, floating ones over the tiled ones (the last
// of a workspace's list on top), nothing of a workspace not shown, of a tab behind
// another or of the scratchpad; with the border or the view's own surface alone.
#include "platform/wayland/CompositorWindows.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject rect(int x, int y, int width, int height)
{
    return QJsonObject{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

// A view as sway describes one: its rectangle with the border, and its surface's inside
// it, a border of 2 pixels all round.
QJsonObject view(int id, const QRect &r, bool visible, bool floating = false, int fullscreen = 0)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), floating ? QStringLiteral("floating_con") : QStringLiteral("con")},
                       {QStringLiteral("pid"), 1000 + id},
                       {QStringLiteral("visible"), visible},
                       {QStringLiteral("fullscreen_mode"), fullscreen},
                       {QStringLiteral("rect"), rect(r.x(), r.y(), r.width(), r.height())},
                       {QStringLiteral("window_rect"), rect(2, 2, r.width() - 4, r.height() - 4)},
                       {QStringLiteral("nodes"), QJsonArray()},
                       {QStringLiteral("floating_nodes"), QJsonArray()}};
}

QJsonObject container(const char *type, const QString &name, const QJsonArray &nodes,
                      const QJsonArray &floating = QJsonArray())
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("nodes"), nodes},
                       {QStringLiteral("floating_nodes"), floating}};
}

// Two outputs side by side. On the first, workspace 1: a split of a tiled view and a
// tabbed pair (the second tab behind), two floating views, the later one on top; a
// workspace 3 not shown. On the second, workspace 2 with a fullscreen view over a tiled
// one. A view in the scratchpad.
QJsonObject tree()
{
    const QJsonArray tabs{view(4, QRect(640, 0, 640, 800), true), view(5, QRect(640, 0, 640, 800), false)};
    const QJsonObject first = container(
        "output", QStringLiteral("HEADLESS-1"),
        {container("workspace", QStringLiteral("1"),
                   {view(3, QRect(0, 0, 640, 800), true), container("con", QString(), tabs)},
                   {view(6, QRect(100, 100, 300, 200), true, true), view(7, QRect(200, 150, 300, 200), true, true)}),
         container("workspace", QStringLiteral("3"), {view(8, QRect(0, 0, 1280, 800), false)})});
    const QJsonObject second = container(
        "output", QStringLiteral("HEADLESS-2"),
        {container("workspace", QStringLiteral("2"),
                   {view(9, QRect(1280, 0, 1024, 768), true), view(10, QRect(1280, 0, 1024, 768), true, false, 1)})});
    const QJsonObject scratch = container(
        "output", QStringLiteral("__i3"),
        {container("workspace", QStringLiteral("__i3_scratch"), {}, {view(11, QRect(0, 0, 500, 500), false, true)})});
    return container("root", QStringLiteral("root"), {scratch, first, second});
}

} // namespace

TEST(SwayWindows, TopFirstAsSwayStacksThem)
{
    const std::vector<QRect> expected{
        QRect(1280, 0, 1024, 768), // the fullscreen view
        QRect(200, 150, 300, 200), // the floating views, the later one first
        QRect(100, 100, 300, 200),
        QRect(0, 0, 640, 800), // the tiled ones, the shown tab alone
        QRect(640, 0, 640, 800),
        QRect(1280, 0, 1024, 768), // the tiled view behind the fullscreen one
    };
    EXPECT_EQ(swayViewsTopFirst(tree(), true), expected);
}

TEST(SwayWindows, WithoutTheirBordersTheirSurfacesAlone)
{
    const std::vector<QRect> withFrames = swayViewsTopFirst(tree(), true);
    const std::vector<QRect> surfaces = swayViewsTopFirst(tree(), false);
    ASSERT_EQ(surfaces.size(), withFrames.size());
    for (size_t i = 0; i < surfaces.size(); ++i)
        EXPECT_EQ(surfaces[i], withFrames[i].adjusted(2, 2, -2, -2)) << i;
}

TEST(SwayWindows, NoneInAnEmptyTree)
{
    EXPECT_TRUE(swayViewsTopFirst(QJsonObject(), true).empty());
    EXPECT_TRUE(swayViewsTopFirst(container("root", QStringLiteral("root"), {}), true).empty());
}
