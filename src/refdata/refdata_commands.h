#pragma once
// The Database > Data commands: a new Add, Edit or Delete dialog of one kind
// of record, or a new administration grid on one table. Each answers the
// window it opened, or null when it opened none.

#include <QString>

namespace qf {

class frmAdd;
class frmDataGrid;
class frmDel;
class frmEdit;

enum class RecordKind { Contact, ContractLevel, Customer, Fault, Hardware, OperatingSystem, Product, User };

// Database > Data > Add. Engineers are added in administration mode only:
// the menu item is disabled otherwise, and the command holds to it too. There
// is no Add dialog for fault logs.
frmAdd* addRecord(RecordKind kind);
// Database > Data > Edit: contacts, contract levels and customers only.
frmEdit* editRecord(RecordKind kind);
// Database > Data > Delete; engineers in administration mode only.
frmDel* deleteRecord(RecordKind kind);
// Database > Data > Administrate: the grid on the kind's table; null when
// the table cannot be opened.
frmDataGrid* administrateRecords(RecordKind kind);

} // namespace qf
