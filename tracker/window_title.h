#pragma once
// The title of lumeo's window.
#include "tracker/lumeo_state.h"

#include <string>

namespace tracker {

// The window title for what the operator is asked now.
void show_title(lumeo_state& state, const std::string& stage);

}  // namespace tracker
