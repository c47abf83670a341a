// The slip form's boxes on a form without a window, with the slip in memory
// and its field routines, for the tests of the slip's field routines.
#pragma once

#include "apps/slipentry/slip/slip_boxes.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_fields.hpp"
#include "platform/forms/form.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace tavrel::slipentry {

struct SlipFieldsFixture {
  SlipFieldsFixture() {
    boxes.AddTo(host);
    host.Load();  // a loaded form raises Change
    fields.Fnc_InitEntryTables();
  }

  testui::ScriptedUi ui;
  SlipBoxes boxes;
  forms::Form host{ui, "Sfrm_Main"};
  SlipSettings settings;
  SlipBuffers slip{settings};
  SlipFields fields{boxes, slip};
};

}  // namespace tavrel::slipentry
