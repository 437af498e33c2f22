#include "objstore/postgres_sql.h"

namespace objstore_detail {

// objstore_character_length(s, i, n): the length in bytes of the GB18030
// character at 0-based byte i of s (n bytes long): one byte below 0x80,
// four for a lead byte followed by a digit, a lead and a digit again, two
// for a lead byte and a trail byte 0x40-0xFE other than 0x7F; a byte that
// begins none of these is a character of its own.
//
// objstore_like: "%word%" without other wildcards looks for the word's
// bytes with position() and keeps a hit that starts and ends on character
// boundaries; any other pattern is matched character by character with the
// classic backtracking to the last '%'. Both are SQL functions the server
// writes into the query (inlines), so a row that lacks the word's bytes
// (most rows of a search) is turned down by position() alone, without a
// call of the PL/pgSQL matcher objstore_like_characters; and that matcher
// measures each character without a function call of its own.
const std::string& postgresSessionFunctions() {
  static const std::string sql = R"SQL(
CREATE OR REPLACE FUNCTION pg_temp.objstore_character_length(s bytea, i integer, n integer)
RETURNS integer LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE
  WHEN get_byte(s, i) < 129 OR get_byte(s, i) = 255 OR n - i < 2 THEN 1
  WHEN get_byte(s, i + 1) BETWEEN 48 AND 57 THEN
    CASE WHEN n - i >= 4 AND get_byte(s, i + 2) BETWEEN 129 AND 254 AND get_byte(s, i + 3) BETWEEN 48 AND 57
         THEN 4 ELSE 1 END
  WHEN get_byte(s, i + 1) BETWEEN 64 AND 254 AND get_byte(s, i + 1) <> 127 THEN 2
  ELSE 1
END
$f$;

CREATE OR REPLACE FUNCTION pg_temp.objstore_like_characters(t bytea, p bytea, e bytea)
RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  tn integer := length(t);
  pn integer := length(p);
  tt integer := 0;
  pp integer := 0;
  star integer := -1;
  star_text integer := 0;
  escape_byte integer := -1;
  len integer;
  c integer;
  literal integer;
  k integer;
  word bytea;
  word_length integer;
  hit integer;
  boundary integer;
  search_from integer;
  word_end integer;
  plain boolean;
BEGIN
  IF t IS NULL OR p IS NULL THEN RETURN false; END IF;
  IF e IS NOT NULL THEN
    IF length(e) <> 1 THEN RAISE EXCEPTION 'escape must be one character'; END IF;
    escape_byte := get_byte(e, 0);
  END IF;
  IF escape_byte < 0 AND pn >= 2 AND get_byte(p, 0) = 37 AND get_byte(p, pn - 1) = 37 THEN
    plain := true;
    k := 1;
    WHILE k < pn - 1 LOOP
      len := pg_temp.objstore_character_length(p, k, pn);
      IF len = 1 AND get_byte(p, k) IN (37, 95) THEN plain := false; EXIT; END IF;
      k := k + len;
    END LOOP;
    IF plain AND k = pn - 1 THEN
      word := substring(p FROM 2 FOR pn - 2);
      word_length := pn - 2;
      IF word_length = 0 THEN RETURN true; END IF;
      boundary := 0;
      search_from := 0;
      WHILE search_from + word_length <= tn LOOP
        hit := position(word IN substring(t FROM search_from + 1));
        IF hit = 0 THEN RETURN false; END IF;
        hit := search_from + hit - 1;
        WHILE boundary < hit LOOP
          boundary := boundary + pg_temp.objstore_character_length(t, boundary, tn);
        END LOOP;
        IF boundary = hit THEN
          word_end := hit;
          WHILE word_end < hit + word_length LOOP
            word_end := word_end + pg_temp.objstore_character_length(t, word_end, tn);
          END LOOP;
          IF word_end = hit + word_length THEN RETURN true; END IF;
          boundary := boundary + pg_temp.objstore_character_length(t, boundary, tn);
        END IF;
        search_from := boundary;
      END LOOP;
      RETURN false;
    END IF;
  END IF;
  WHILE tt < tn LOOP
    IF pp < pn THEN
      len := pg_temp.objstore_character_length(p, pp, pn);
      c := get_byte(p, pp);
      IF len = 1 AND c = 37 THEN
        pp := pp + 1;
        star := pp;
        star_text := tt;
        CONTINUE;
      END IF;
      IF len = 1 AND c = 95 THEN
        pp := pp + 1;
        tt := tt + pg_temp.objstore_character_length(t, tt, tn);
        CONTINUE;
      END IF;
      literal := pp;
      IF len = 1 AND escape_byte >= 0 AND c = escape_byte AND pp + 1 < pn THEN
        literal := pp + 1;
        len := pg_temp.objstore_character_length(p, literal, pn);
      END IF;
      IF pg_temp.objstore_character_length(t, tt, tn) = len
         AND substring(t FROM tt + 1 FOR len) = substring(p FROM literal + 1 FOR len) THEN
        pp := literal + len;
        tt := tt + len;
        CONTINUE;
      END IF;
    END IF;
    IF star < 0 THEN RETURN false; END IF;
    pp := star;
    star_text := star_text + pg_temp.objstore_character_length(t, star_text, tn);
    tt := star_text;
  END LOOP;
  WHILE pp < pn AND get_byte(p, pp) = 37 LOOP pp := pp + 1; END LOOP;
  RETURN pp = pn;
END $f$;

CREATE OR REPLACE FUNCTION pg_temp.objstore_like(t bytea, p bytea, e bytea DEFAULT NULL)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE
  WHEN t IS NULL OR p IS NULL THEN false
  WHEN e IS NULL AND length(p) >= 2 AND get_byte(p, 0) = 37 AND get_byte(p, length(p) - 1) = 37
       AND position('\x25'::bytea IN substring(p FROM 2 FOR length(p) - 2)) = 0
       AND position('\x5f'::bytea IN substring(p FROM 2 FOR length(p) - 2)) = 0
    THEN position(substring(p FROM 2 FOR length(p) - 2) IN t) > 0 AND pg_temp.objstore_like_characters(t, p, e)
  ELSE pg_temp.objstore_like_characters(t, p, e)
END
$f$;
)SQL";
  return sql;
}

}  // namespace objstore_detail
