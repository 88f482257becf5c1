#pragma once

namespace kx {
class DataSession;
}

namespace kx::gui {

class CompanyFlow;
class THauptfenster;

// Connects the company windows to the main window: the start-up flow at its
// first show, "&Mandanten" and "&Firmendaten", the wizard pages that actions
// ask for when the company is not set up, the caption and company-dependent
// actions after every opening, and the start configuration at shutdown.
void connectCompanyWindows(THauptfenster& main, CompanyFlow& flow, DataSession& session);

} // namespace kx::gui
