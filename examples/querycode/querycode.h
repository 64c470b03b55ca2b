#pragma once

// A query made by code rather than by clicks, over the sample model (samples/shop.dbs): the
// orders of March 2024 from customers whose name starts with "A", showing their number, customer
// and date.
#include "querybuilder/yquerpnl_core.h"

void AddMarchOrders(zv::TQueryPanelCore &Query);
