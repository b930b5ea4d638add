/*
 * Asks the X server for the children of the first screen's root window and keeps those that are
 * viewable and whose process property matches the given id. Each one found is returned with its
 * area in pixels. The caller owns the connection, while each reply is freed here, and a reply that
 * does not come counts as no match.
 */
#pragma once
// The top-level windows that a process shows on the X display of DISPLAY (with the cookie of
// XAUTHORITY), found by the _NET_WM_PID that Qt sets on each of them.

#include <QList>
#include <QtGlobal>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

struct X11Window
{
    xcb_window_t id = XCB_WINDOW_NONE;
    int area = 0;
};

xcb_atom_t x11Atom(xcb_connection_t *p_connection, const char *p_name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        p_connection, xcb_intern_atom(p_connection, 0, uint16_t(qstrlen(p_name)), p_name), nullptr);
    // Without a reply the result is XCB_ATOM_NONE, so callers need no null check.
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The viewable top-level windows of process p_pid on p_connection.
QList<X11Window> shownWindowsOf(xcb_connection_t *p_connection, qint64 p_pid)
{
    const xcb_atom_t pidAtom = x11Atom(p_connection, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(p_connection)).data->root;
    QList<X11Window> shown;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(p_connection, xcb_query_tree(p_connection, root), nullptr);
    const xcb_window_t *children = tree ? xcb_query_tree_children(tree) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = children[i];
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            p_connection, xcb_get_window_attributes(p_connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        xcb_get_property_reply_t *pid = xcb_get_property_reply(
            p_connection, xcb_get_property(p_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        // The length is checked before the value is read: a window without the property gives
        // length 0, and only a single 32-bit value has 4 bytes.
        const bool ours = pid && xcb_get_property_value_length(pid) == 4 &&
                          *static_cast<const uint32_t *>(xcb_get_property_value(pid)) == uint32_t(p_pid);
        free(pid);
        if (!viewable || !ours)
            continue;
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(p_connection, xcb_get_geometry(p_connection, window), nullptr);
        // A window destroyed since the tree was read has no geometry and is listed with area 0.
        shown.append({window, geometry ? geometry->width * geometry->height : 0});
        free(geometry);
    }
    free(tree);
    return shown;
}

} // namespace
