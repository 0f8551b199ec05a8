/*
 * Keeps one global pointer to the most recently constructed Application; the destructor clears it
 * only if it still points at that object.
 */
#include "engine/scene/application.h"

#include "engine/core/log.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance) log("Application: a second instance replaces the first");
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

}  // namespace eng
