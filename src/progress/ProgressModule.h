#pragma once

namespace rs {

// Registers SaveSystem, CashManager and GameManager. The progress module adds no engine system.
void RegisterProgressTypes();

} // namespace rs
