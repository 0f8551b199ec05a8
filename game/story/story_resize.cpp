// The dialogue, the message board and the info pages on a window that
// changes size: each is built again in its place for the new size and
// brought back to what it showed.
#include "game/shell/layout.h"
#include "game/story/about_layer.h"
#include "game/story/conversation_layer.h"
#include "game/story/message_layer.h"

void ConversationLayer::onWindowResized(const eng::Size& window) {
    if (!parent() || ended_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<ConversationLayer> self(this);
    ConversationLayer* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    // The roles on show build up line by line: play the lines shown so far
    // again, silently, up to the one on show.
    fresh->setMode(big_, small_);
    for (int line = 1; line < next_; ++line) fresh->playConversation(big_, small_, line);
    fresh->next_ = next_;
    fresh->onBegin_ = onBegin_;
    fresh->onBack_ = onBack_;
    ended_ = true;
    replaceInParent(this, fresh);
}

void MessageLayer::onWindowResized(const eng::Size& window) {
    if (!parent() || closed_ || !label_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<MessageLayer> self(this);
    MessageLayer* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    fresh->InitCallBack(label_->getString());
    closed_ = true;
    replaceInParent(this, fresh);
}

void AboutLayer::onWindowResized(const eng::Size& window) {
    // Closed already (its scene leaves at the next frame): nothing to show.
    if (!parent() || currentPage_ >= pageCount_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<AboutLayer> self(this);
    AboutLayer* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    std::vector<std::string> pages(pages_, pages_ + pageCount_);
    fresh->setImgs(pages, pageCount_);
    fresh->currentPage_ = currentPage_;
    if (currentPage_ > 0) fresh->showPage(currentPage_);
    replaceInParent(this, fresh);
}
