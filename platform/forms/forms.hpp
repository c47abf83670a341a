// The form model: controls, forms, menus, services and the user's input.
#pragma once

#include "platform/forms/control.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/services.hpp"
#include "platform/forms/types.hpp"
#include "platform/forms/user.hpp"
