#pragma once
// The screens a player may bring, from a small portrait phone to an ultra-wide monitor: every
// panel is checked at each of them.
namespace ih::test {

inline constexpr const char* screen_shapes[] = {"720x1280", "1080x1920", "1080x2400", "1440x3200",
                                                "768x1024", "1024x768",  "800x600",   "1280x720",
                                                "1920x1080", "2560x1080", "3440x1440"};

}  // namespace ih::test
