/*
 * Maps SDL keycodes to the input layer's names, by arithmetic for letters, digits and function
 * keys and by a switch for the rest.
 */
#include "platform/render/KeyNames.h"

#include <SDL.h>

namespace isles {

std::string KeyName(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    // SDL numbers F1 to F12 in a row, so F5 gives 1 + 4, "f5".
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(1 + key - SDLK_F1);
    switch (key) {
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "return";
        case SDLK_TAB: return "tab";
        case SDLK_BACKSPACE: return "backspace";
        // Left and right modifiers share one name, so callers can't tell them apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return "shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL: return "ctrl";
        case SDLK_LALT:
        case SDLK_RALT: return "alt";
        default: return {};
    }
}

}  // namespace isles
