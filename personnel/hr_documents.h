#pragma once
// What the employee browser's documents read before their windows open.
namespace didur {

// The employer's configuration record (kind 33) into Records.FirmaRec; a
// missing one leaves it zeroed, so the documents print no employer. False
// when there is none.
bool ReadEmployerRecord();

}  // namespace didur
