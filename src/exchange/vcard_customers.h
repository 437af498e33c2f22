// Customers to and from vCard files: "输入" of a .vcf file (vCard 2.1, 3.0
// and 4.0, several cards per file) and "输出" of the selected customers as
// one vCard 3.0 file.
//
// A card gives: FN (or N) the contact person (none on a company's card:
// KIND:org, or an FN that is the ORG with no N), ORG the company name (FN
// when the card has no ORG), the first ADR the three address lines
// (street; locality, region and postal code; country), TEL by type the
// telephone, mobile (cell) and fax, EMAIL, URL, NOTE the remark, BDAY the
// birthday's month and day, PHOTO (JPEG or PNG, embedded) the picture,
// stored as the editor stores one, and CATEGORIES the category when one of
// that name exists. Further telephones, e-mails and web sites go into the
// remark, so nothing of a card is dropped silently.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "exchange/customer_import.h"
#include "exchange/vcard_reader.h"
#include "objstore/objstore.h"

struct Customer;

// The customer of one card, as narrow text; `categories` gets the card's
// CATEGORIES. False for a card with no name at all (no ORG, FN or N).
bool customerFromVCard(const exchange::VCard& card, Customer& customer,
                       std::vector<std::string>& categories);

// One vCard 3.0 card of a customer; `category` is the name of its category
// (narrow text, may be empty).
std::string customerToVCard(const Customer& customer, const std::string& category);

// Imports every card of the file with the next free numbers, the category
// of the card when it exists (else `category`) and `type`; a card whose
// e-mail is already a customer's counts as a duplicate and is left out.
// Commits at the end; a file that is not vCards changes nothing.
ImportResult importVCardFile(dbDatabase& database, const QString& fileName,
                             dbReference<Category> category, dbReference<CustomerType> type);

// Writes the customers of `rowIds` (in that order) as one .vcf file,
// replaced only when complete. The number written, or -1.
int writeVCardFile(dbDatabase& database, const std::vector<db_oid>& rowIds, const QString& fileName);
