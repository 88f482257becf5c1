#pragma once

namespace kx::gui {

class CompanyFlow;
class THauptfenster;

// Connects the company windows to the main window: the start-up flow at its
// first show, "&Mandanten" and "&Firmendaten", the wizard pages that actions
// ask for when the company is not set up, and the caption, actions and
// account manager after every opening.
void connectCompanyWindows(THauptfenster& main, CompanyFlow& flow);

} // namespace kx::gui
