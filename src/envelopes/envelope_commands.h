// "信封 F7": envelopes for the selected customers (row identifiers in list
// order).
//  - one customer: the envelope window on the customer's remembered layout
//    (the last layout when it no longer exists); when the window closes,
//    the layout then chosen is remembered in Customer.envelopeSetup;
//  - several: "请选择一张列印一个或多个:" with "一个" (one envelope per
//    customer, all with the first layout, in one print job, without showing
//    the window; the remembered layouts are neither used nor changed) and
//    "多个" (address labels of the selected customers, or of every listed
//    one when the label window says "列印所有").
#pragma once

#include <vector>

#include "objstore/objstore.h"

class QWidget;
class vortlDatabase;

// `listed`: every customer of the list, in list order.
void printEnvelopes(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner,
                    const std::vector<db_oid>& listed = {});

// "多个": the address labels (envelopes/label_printing.h).
void printAddressLabels(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner,
                        const std::vector<db_oid>& listed = {});
