// The bin's tables reuse the column names of Customer and Event, so an
// entry reads like the row it was. A member of the base class is registered
// through own(), which names it as a member of the bin's class.
#include "store/bin_records.h"

namespace {

// Derived must be named; Base and V are deduced. The cast from a base member pointer to a derived
// one compiles only while Base is an accessible, non-virtual base of Derived.
template <class Derived, class Base, class V>
V Derived::*own(V Base::*member) {
  return static_cast<V Derived::*>(member);
}

}  // namespace

// The Customer columns keep their names, and only "id" is hashed. The bin's own columns follow:
// the original oid, the deletion time and the merge target.
void DeletedCustomer::describe(dbFields<DeletedCustomer>& f) {
  using D = DeletedCustomer;
  f.field("id", own<D>(&Customer::id), HASHED)
      .field("name", own<D>(&Customer::name))
      .field("address1", own<D>(&Customer::address1))
      .field("address2", own<D>(&Customer::address2))
      .field("address3", own<D>(&Customer::address3))
      .field("person", own<D>(&Customer::person))
      .field("telephone", own<D>(&Customer::telephone))
      .field("fax", own<D>(&Customer::fax))
      .field("remark", own<D>(&Customer::remark))
      .field("email", own<D>(&Customer::email))
      .field("category", own<D>(&Customer::category))
      .field("mobile", own<D>(&Customer::mobile))
      .field("card", own<D>(&Customer::card))
      .field("amount", own<D>(&Customer::amount))
      .field("envelopeSetup", own<D>(&Customer::envelopeSetup))
      .field("chequeSetup", own<D>(&Customer::chequeSetup))
      .field("receiptSetup", own<D>(&Customer::receiptSetup))
      .field("website", own<D>(&Customer::website))
      .field("mark", own<D>(&Customer::mark))
      .field("chequeBack", own<D>(&Customer::chequeBack))
      .field("type", own<D>(&Customer::type))
      .field("emailSent", own<D>(&Customer::emailSent))
      .field("birthMonth", own<D>(&Customer::birthMonth))
      .field("birthDay", own<D>(&Customer::birthDay))
      .field("customerOid", &D::customerOid)
      .structure("deletedAt", &D::deletedAt)
      .field("mergedInto", &D::mergedInto)
      .field("mergedIntoId", &D::mergedIntoId)
      .owner("deletedEvents", &D::deletedEvents, "owner")
      .owner("moves", &D::moves, "owner");
}

// The Event columns, plus owner (the column that DeletedCustomer's deletedEvents names) and the
// event's original oid.
void DeletedEvent::describe(dbFields<DeletedEvent>& f) {
  using D = DeletedEvent;
  f.structure("transDate", own<D>(&Event::transDate))
      .field("description", own<D>(&Event::description))
      .field("customer", own<D>(&Event::customer))
      .field("status", own<D>(&Event::status))
      .field("title", own<D>(&Event::title))
      .structure("alertDate", own<D>(&Event::alertDate))
      .field("owner", &D::owner)
      .field("eventOid", &D::eventOid);
}

// One row per change kept in the bin; its owner column is the inverse of DeletedCustomer's moves.
void BinMove::describe(dbFields<BinMove>& f) {
  f.field("owner", &BinMove::owner)
      .field("kind", &BinMove::kind)
      .field("row", &BinMove::row)
      .field("before", &BinMove::before)
      .field("after", &BinMove::after);
}

// A single column, keepDays, is the only setting described for the bin.
void BinSetting::describe(dbFields<BinSetting>& f) { f.field("keepDays", &BinSetting::keepDays); }

// Asks for the descriptor of each of the four bin classes, so a new bin class needs a line here as
// well.
void registerBinTables() {
  dbDescriptorOf<DeletedCustomer>();
  dbDescriptorOf<DeletedEvent>();
  dbDescriptorOf<BinMove>();
  dbDescriptorOf<BinSetting>();
}
