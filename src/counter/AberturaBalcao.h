#pragma once
// The counter's opening date: no counter document may carry a date earlier
// than the last invoicing date of the configuration (`ultdatfact`), which
// moves forward with each later date confirmed.
#include <QString>

// The check of the date the clerk confirms ("dd-mm-yyyy"). An empty or
// invalid date, or one earlier than the last invoicing date, is refused with
// the two-line message (false). A later date, or any date when none is kept,
// becomes the last invoicing date; a failure to store it is reported and the
// counter opens all the same (true).
bool ConfirmaDataBalcao(const QString& digitada);
