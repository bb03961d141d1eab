/*
 * Compares the length of the failure list every frame; when several addresses fail between frames,
 * only the newest shows.
 */
#include "game/startup/BrowserFailureNotice.h"

#include "platform/Engine.h"
#include "platform/scene/SetActive.h"

void BrowserFailureNotice::on_frame() {
    const auto& failed = engine().device().failed_urls;
    if (failed.size() <= seen_) return;
    seen_ = failed.size();
    if (Address.alive()) Address->text = failed.back();
    ih::set_active_if_alive(Notice, true);
}
