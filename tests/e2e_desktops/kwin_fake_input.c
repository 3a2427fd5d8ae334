/* Sends input events to KWin through its fake-input Wayland protocol, read
 * from standard input one to a line:
 *   key CODE 1|0         a key (Linux input code) pressed or released
 *   move X Y             the pointer to the screen position X, Y
 *   button CODE 1|0      a pointer button (Linux input code, BTN_LEFT 272)
 *   wait MS              a pause
 * Each event is followed by a round trip, so that KWin has handled it before
 * the next one goes; the program ends at the end of its input.
 * KWin offers the protocol only to clients it trusts: started with
 * KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 it trusts every client.
 * Usage: kwin_fake_input < EVENTS */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "wayland/fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input *fake_input;

static void on_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                      uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static int send_line(struct wl_display *display, const char *line)
{
    unsigned code, state;
    int x, y, ms;
    if (sscanf(line, "key %u %u", &code, &state) == 2)
        org_kde_kwin_fake_input_keyboard_key(fake_input, code, state);
    else if (sscanf(line, "move %d %d", &x, &y) == 2)
        org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(x), wl_fixed_from_int(y));
    else if (sscanf(line, "button %u %u", &code, &state) == 2)
        org_kde_kwin_fake_input_button(fake_input, code, state);
    else if (sscanf(line, "wait %d", &ms) == 1) {
        struct timespec pause = {ms / 1000, (long)(ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
        return 0;
    } else {
        fprintf(stderr, "kwin_fake_input: not an event: %s", line);
        return -1;
    }
    return wl_display_roundtrip(display) < 0 ? -1 : 0;
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_input: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "kwin_fake_input: the compositor offers no org_kde_kwin_fake_input 4\n");
        wl_display_disconnect(display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "dremo end-to-end tests", "to drive the program under test");
    wl_display_roundtrip(display);
    char line[256];
    int status = 0;
    while (status == 0 && fgets(line, sizeof line, stdin))
        status = send_line(display, line);
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
    return status == 0 ? 0 : 1;
}
