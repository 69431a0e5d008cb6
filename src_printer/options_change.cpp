// One change of a file's options (options_change.h): the same steps, in
// the same order, for every file the options of a printer live in.
#include "options_change.h"

#include "row_values.h"

#include <utility>

namespace qz {

int ChangeResult::Fail(ChangeStep step, int nFailed)
{
	failed = step;
	nStatus = nFailed;
	return nFailed;
}

namespace {

struct Pair {
	int nRow;
	std::string value;
};

// The words as rows and the values as the rows know them (keys and words
// in any case); a repeated key: the last wins.  With bReset the words are
// keys alone.
int ParseWords(const RcInfo &caps, const ChangeAsked &asked,
    std::vector<Pair> *pPairs, ChangeResult *pResult)
{
	for (const std::string &word : asked.words) {
		const std::size_t nEquals = asked.bReset ? word.size() :
		    word.find('=');
		if (nEquals == std::string::npos) {
			pResult->subject = word;
			return pResult->Fail(ChangeStep::kPair, ERR_INVALID_OPTION);
		}
		const std::string key = word.substr(0, nEquals);
		const int nRow = FindRowLoose(caps, key);
		if (nRow < 0) {
			pResult->subject = key;
			return pResult->Fail(ChangeStep::kKey, ERR_INVALID_OPTION);
		}
		pPairs->push_back({nRow, asked.bReset ? std::string() :
		    LooseValue(caps, nRow, word.substr(nEquals + 1))});
	}
	return 0;
}

// The keys to reset as rows, refused as a pair's unknown key is.
int ParseResets(const RcInfo &caps, const ChangeAsked &asked,
    std::vector<int> *pRows, ChangeResult *pResult)
{
	for (const std::string &key : asked.resetKeys) {
		const int nRow = FindRowLoose(caps, key);
		if (nRow < 0) {
			pResult->subject = key;
			return pResult->Fail(ChangeStep::kKey, ERR_INVALID_OPTION);
		}
		pRows->push_back(nRow);
	}
	return 0;
}

// The rows reset, after the pairs; a value a reset gives is checked as a
// pair's is, so a row whose value without the file is not permitted is
// refused with the message a pair of that value gets.
int ResetAll(OptionsFile *pFile, const std::vector<int> &rows,
    ChangeResult *pResult)
{
	for (const int nRow : rows) {
		pFile->Reset(nRow);
		const std::string value = pFile->Value(nRow);
		Verdict verdict = value.empty() ? Verdict() :
		    CheckValue(pFile->Caps(), nRow, value);
		if (verdict.nStatus != 0) {
			pResult->subject = std::move(verdict.message);
			return pResult->Fail(ChangeStep::kValue, verdict.nStatus);
		}
	}
	return 0;
}

// Every pair checked against the capability file, then all applied (or
// with bReset, the keys named cleared: all of them when none is).
int ApplyAll(OptionsFile *pFile, const ChangeAsked &asked,
    const std::vector<Pair> &pairs, ChangeResult *pResult)
{
	const RcInfo &caps = pFile->Caps();
	if (asked.bReset) {
		for (int nRow = 0; nRow < caps.nParamCount; ++nRow) {
			bool bNamed = asked.words.empty();
			for (const Pair &pair : pairs)
				bNamed = bNamed || pair.nRow == nRow;
			if (bNamed)
				pFile->Clear(nRow);
		}
		return 0;
	}
	for (const Pair &pair : pairs) {
		Verdict verdict = CheckValue(caps, pair.nRow, pair.value);
		if (verdict.nStatus != 0) {
			pResult->subject = std::move(verdict.message);
			return pResult->Fail(ChangeStep::kValue, verdict.nStatus);
		}
	}
	for (const Pair &pair : pairs)
		pFile->Apply(pair.nRow, pair.value);
	return 0;
}

// Drift judged and repaired: the rows whose value is not permitted put
// right.  Returns each row as the file held it, also where the store kept
// another value.
std::vector<std::string> Repair(OptionsFile *pFile, ChangeResult *pResult)
{
	const RcInfo &caps = pFile->Caps();
	FileDrift &drift = pResult->drift;
	if (pFile->Read() != nullptr)
		drift.Judge(caps, *pFile->Read());
	std::vector<std::string> before;
	for (int nRow = 0; nRow < caps.nParamCount; ++nRow) {
		std::string held;
		before.push_back(drift.Held(nRow, &held) ? held : pFile->Value(nRow));
	}
	for (int nRow = 0; nRow < caps.nParamCount; ++nRow) {
		if (drift.IsReset(nRow))
			pFile->Repair(nRow, &drift);
	}
	pResult->bDrift = pFile->Read() != nullptr && drift.Any();
	return before;
}

} // namespace

int ChangeOptions(OptionsFile *pFile, const ChangeAsked &asked,
    ChangeResult *pResult)
{
	int nStatus = pFile->Open(asked, pResult);
	std::vector<Pair> pairs;
	std::vector<int> resets;
	if (nStatus == 0)
		nStatus = ParseWords(pFile->Caps(), asked, &pairs, pResult);
	if (nStatus == 0)
		nStatus = ParseResets(pFile->Caps(), asked, &resets, pResult);
	if (nStatus != 0)
		return nStatus;
	const std::vector<std::string> before = Repair(pFile, pResult);
	if (pResult->bDrift && asked.bNoRepair)
		return pResult->Fail(ChangeStep::kDrift, 1);
	nStatus = ApplyAll(pFile, asked, pairs, pResult);
	if (nStatus == 0)
		nStatus = ResetAll(pFile, resets, pResult);
	if (nStatus != 0)
		return nStatus;
	const RcInfo &caps = pFile->Caps();
	for (int nRow = 0; nRow < caps.nParamCount; ++nRow) {
		std::string now = pFile->Value(nRow);
		const std::string &old = before[static_cast<std::size_t>(nRow)];
		if (now != old)
			pResult->changes.push_back({caps.pParams[nRow].pszKey, old,
			    std::move(now)});
	}
	pResult->bWholeFile = asked.bReset && asked.words.empty() &&
	    pFile->IsUnread();
	if (!asked.bCheck && pResult->Changed())
		nStatus = pFile->Write(pResult);
	return nStatus;
}

} // namespace qz
