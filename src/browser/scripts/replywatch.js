// Watches the page for its reply to the program's submit. Run in the program's own script world
// with the watch's token and a step: 'begin' starts a watch of the document shown; 'mark' marks
// the moment of the submit (starting a watch first when none runs under that token); 'stop' ends
// the watch. The click passes tell the watch when they begin and end (clickBegins, ownChanges).
//
// The reply is what the submit brings: what its click pass changes at once, and what the page
// changes as the requests that the click sent come back. Everything else that the page changes is
// its own, before the mark or after it, however long it waits before its first change: a clock,
// a counter, a news line that turns every few seconds, a carousel, content loaded late.
//
// How the two are told apart:
// - Before the mark, the watch learns the page's live regions: elements whose own text the page
//   changes by itself (a text of theirs that changes, or children taken away or replaced), and
//   elements that it shows and hides by itself (a badge that blinks). An element that only gains
//   new children (a box that opens, content loaded into an empty place) is no live region, so
//   what the submit brings there later is read. Changes that one of the program's click passes
//   makes at once are the program's, not the page's own: the pass hands them over (ownChanges)
//   before they are learnt.
// - The submit's requests are those whose fetch began while its click pass ran, and those begun
//   while the page answered one of them (a request that leads to the next). The browser's resource
//   timing tells when each one's response has come.
// - After the mark, the page's changes come in batches, one per task of the page. A batch is the
//   reply when the click pass made it, or when it comes after the end of a submit request's
//   response and before the watch's next turn once it has learnt of that response (the answer is
//   handled in the tasks the response starts, ahead of any timer of the page that falls due
//   later); the same goes for the tasks that the click pass leaves behind at once. A batch that no
//   such moment claims is the page's own: a region that it changes by bringing new text (a line
//   that turns) is learnt as live, and leaves the reply even where an earlier turn of it fell into
//   the reply by chance. A part that the page writes anew with the same words (a script framework
//   rendering it again) brings no new text: it is no live region, and a reply it held stays.
//
// At the mark, one pass over the page notes the elements that are not rendered then (outermost
// only): many pages hold their message there from the start and only show it to answer.
//
// Within the reply, these are read: every node that the page adds, every text that it changes,
// and every element hidden at the mark that the page shows (by a style, a class or an attribute),
// with all that it holds. Their texts are read as the page shows them, and a text written where
// nothing is shown (a line hidden, a box never opened) as it was written; never the text of
// scripts and styles. A text is kept once seen, also after its node is taken away or hidden
// again (a notice that shows for a moment). What the page only puts back as it was is no reply:
// a text back to what it was at the mark, a text replaced by another in an element that stays in
// the page, and a text added to an element whose own text is then what it was at the mark (a
// submit link labelled "提交中…" while the request runs, and then labelled as before). The texts
// go to the program, in the order they came, by a console notice that carries the token, each
// time they change.
(function (token, step) {
    'use strict';
    const maxTexts = 50;
    const maxLength = 2000;
    // Bounds on what a watch keeps, whatever the page does for however long: the oldest goes
    // first.
    const maxReplyNodes = 500;
    const maxPendingBatches = 200;
    const maxClaims = 200;
    const maxClickPasses = 20;
    // How long a batch that no response has claimed waits for one that has already come and is
    // not yet known, before it counts as the page's own. A response's timing is known to the
    // watch at about the moment the page handles it; this only covers the two coming apart.
    const claimWaitMs = 250;
    // Elements whose content never shows as a message: not looked into for hidden ones at the
    // mark (a list's options, never rendered as boxes, would all count as hidden, for nothing).
    const unread = new Set(['script', 'style', 'template', 'noscript', 'select', 'datalist', 'svg']);

    function isRendered(element) {
        return element.isConnected && element.getClientRects().length > 0;
    }

    function normalized(text) {
        return (text || '').replace(/\s+/g, ' ').trim();
    }

    // The text of the element's own text nodes among `children`, as `dataOf` tells each: a
    // label's words, without those of the elements within.
    function ownText(children, dataOf) {
        let text = '';
        children.forEach(function (child) {
            if (child.nodeType === Node.TEXT_NODE)
                text += dataOf(child);
        });
        return normalized(text);
    }

    function currentData(node) {
        return node.data;
    }

    function ownTextNow(element) {
        return ownText(Array.from(element.childNodes), currentData);
    }

    // The text written in `node`, shown or not, leaving out scripts and styles.
    function writtenText(node) {
        if (node.nodeType === Node.TEXT_NODE) {
            const parent = node.parentElement;
            return parent && unread.has(parent.localName) ? '' : node.data;
        }
        if (unread.has(node.localName))
            return '';
        let text = '';
        node.childNodes.forEach(function (child) {
            if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.ELEMENT_NODE)
                text += ' ' + writtenText(child);
        });
        return text;
    }

    // The outermost elements under `element` that are not rendered now.
    function hiddenElementsUnder(element, hidden) {
        Array.prototype.forEach.call(element.children, function (child) {
            if (unread.has(child.localName))
                return;
            if (isRendered(child))
                hiddenElementsUnder(child, hidden);
            else
                hidden.push(child);
        });
        return hidden;
    }

    function bringsText(node) {
        return normalized(node.textContent) !== '';
    }

    function textOfNodes(nodes) {
        return normalized(Array.prototype.map.call(nodes, function (node) {
            return node.textContent;
        }).join(' '));
    }

    // Whether the change of children brings other text than it takes away: a page built by a
    // script framework writes a part anew with the same words (a new node for the same line),
    // which changes nothing that is shown.
    function changesText(record) {
        return textOfNodes(record.addedNodes) !== textOfNodes(record.removedNodes);
    }

    // Keeps at most `bound` entries in `list`, the oldest going first.
    function pushBounded(list, entry, bound) {
        list.push(entry);
        if (list.length > bound)
            list.shift();
    }

    function createWatch() {
        const notice = '\u0001mossbell:' + token + ':';
        const live = new WeakSet();
        const shownBefore = new WeakMap(); // element -> rendered at its last change before the mark
        const replyNodes = new Map(); // node -> its text as last seen, in the order they came
        const dataAtMark = new WeakMap(); // text node changed since the mark -> its text then
        const ownTextAtMark = new WeakMap(); // element whose children changed -> its own text then
        const takenFrom = new WeakMap(); // node taken away since the mark -> the element it left
        let hiddenAtMark = [];
        let marked = false;
        let stopped = false;
        let lastSent = '';
        // The submit's click passes ({from, to} on the page's clock), and the spans that claim the
        // page's batches for the reply ({from, to}: from the end of a click pass or a response
        // until the watch's next turn after it learnt of it).
        const clickPasses = [];
        let clickBegan = null;
        const claims = [];
        const knownResponses = new WeakSet();
        let pending = []; // the batches after the mark that no claim has taken yet: {time, records}
        let claimTimer = null;

        function inLiveRegion(node) {
            for (let n = node; n; n = n.parentNode || takenFrom.get(n)) {
                if (live.has(n))
                    return true;
            }
            return false;
        }

        // An element seen both rendered and not at the page's own changes of its attributes
        // blinks: what it shows afterwards is the page's, not the reply.
        function learnShowing(element) {
            const shown = isRendered(element);
            if (shownBefore.has(element) && shownBefore.get(element) !== shown)
                live.add(element);
            shownBefore.set(element, shown);
        }

        function learn(record) {
            if (record.type === 'characterData') {
                if (record.target.parentNode)
                    live.add(record.target.parentNode);
            } else if (record.type === 'childList') {
                const replaced = record.removedNodes.length > 0
                    || Array.prototype.some.call(record.addedNodes,
                        function (node) { return node.nodeType === Node.TEXT_NODE; });
                if (replaced && changesText(record))
                    live.add(record.target);
            } else if (record.type === 'attributes') {
                learnShowing(record.target);
            }
        }

        // After the mark, a change of the page's own makes its region live where it brings new
        // text in place of what was there: a line that turns. A notice that the page takes away
        // or clears (the reply shown for a moment) stays a reply, and so does one that it writes
        // anew with the same words.
        function learnOwn(record) {
            if (record.type === 'characterData') {
                if (record.target.parentNode && bringsText(record.target))
                    live.add(record.target.parentNode);
            } else if (record.type === 'childList') {
                const turns = record.removedNodes.length > 0
                    && Array.prototype.some.call(record.addedNodes, bringsText)
                    && changesText(record);
                if (turns)
                    live.add(record.target);
            } else if (record.type === 'attributes') {
                learnShowing(record.target);
            }
        }

        // A text node that was in the page at the mark has its text then as the old value of its
        // first change since; one added since is a part of the reply already.
        function noteDataAtMark(record) {
            const node = record.target;
            if (record.type === 'characterData' && !replyNodes.has(node) && !dataAtMark.has(node))
                dataAtMark.set(node, record.oldValue);
        }

        // The element's own text at the mark, worked out at the first change of its children
        // since: its children now, with the changes of this batch to them undone, last first.
        function noteOwnTextAtMark(element, records) {
            if (ownTextAtMark.has(element))
                return;
            const children = Array.from(element.childNodes);
            records.filter(function (record) {
                return record.type === 'childList' && record.target === element;
            }).reverse().forEach(function (record) {
                record.addedNodes.forEach(function (node) {
                    const at = children.indexOf(node);
                    if (at >= 0)
                        children.splice(at, 1);
                });
                const at = record.previousSibling ? children.indexOf(record.previousSibling) + 1
                    : record.nextSibling ? children.indexOf(record.nextSibling) : 0;
                children.splice(at, 0, ...record.removedNodes);
            });
            ownTextAtMark.set(element, ownText(children, function (node) {
                return dataAtMark.has(node) ? dataAtMark.get(node) : node.data;
            }));
        }

        function addReplyNode(node) {
            const kind = node.nodeType;
            if ((kind === Node.ELEMENT_NODE || kind === Node.TEXT_NODE) && !replyNodes.has(node)
                && replyNodes.size < maxReplyNodes)
                replyNodes.set(node, '');
        }

        function noteTakenAway(record) {
            record.removedNodes.forEach(function (node) {
                takenFrom.set(node, record.target);
            });
        }

        function collect(record, records) {
            if (record.type === 'characterData') {
                addReplyNode(record.target);
            } else if (record.type === 'childList') {
                noteOwnTextAtMark(record.target, records);
                record.addedNodes.forEach(addReplyNode);
            }
        }

        // The elements hidden at the mark that the page shows now join the reply, each once.
        function noteShown() {
            hiddenAtMark = hiddenAtMark.filter(function (element) {
                if (!isRendered(element))
                    return element.isConnected;
                if (!inLiveRegion(element))
                    addReplyNode(element);
                return false;
            });
        }

        // Whether the text node only shows what the page showed at the mark: its own text back,
        // a text that another took the place of (other words: a node written anew with the same
        // words still says them), or one that puts its element's label back.
        function putsBack(node) {
            if (node.nodeType !== Node.TEXT_NODE)
                return false;
            if (dataAtMark.has(node) && dataAtMark.get(node) === node.data)
                return true;
            const element = node.parentNode;
            if (!element) {
                const from = takenFrom.get(node);
                const now = from && from.isConnected ? ownTextNow(from) : '';
                return now !== '' && now !== normalized(node.data);
            }
            return ownTextAtMark.has(element) && ownTextAtMark.get(element) === ownTextNow(element);
        }

        // The text the node holds now: as shown, or as written where nothing of it is shown;
        // null once it has left the page.
        function currentText(node) {
            if (!node.isConnected)
                return null;
            const element = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
            if (!element)
                return null;
            if (!isRendered(element))
                return normalized(writtenText(node));
            return normalized(node.nodeType === Node.TEXT_NODE ? node.data : element.innerText);
        }

        // Whether an ancestor of the node is a part of the reply too: its text holds this one's.
        function withinAnother(node) {
            for (let n = node.parentNode; n; n = n.parentNode) {
                if (replyNodes.has(n))
                    return true;
            }
            return false;
        }

        function send() {
            const texts = [];
            let length = 0;
            replyNodes.forEach(function (seen, node) {
                if (putsBack(node)) {
                    replyNodes.set(node, '');
                    return;
                }
                const now = currentText(node);
                const text = now ? now : seen;
                if (now)
                    replyNodes.set(node, now);
                if (!text || inLiveRegion(node) || withinAnother(node) || texts.length >= maxTexts
                    || length >= maxLength)
                    return;
                const kept = text.slice(0, maxLength - length);
                texts.push(kept);
                length += kept.length;
            });
            const json = JSON.stringify(texts);
            if (json === lastSent)
                return;
            lastSent = json;
            console.debug(notice + 'reply:' + json);
        }

        function takeAsReply(records) {
            records.forEach(noteDataAtMark);
            records.forEach(function (record) { collect(record, records); });
            if (records.some(function (record) { return record.type === 'attributes'; }))
                noteShown();
        }

        // A claim stays open until the watch's next turn: the page's tasks queued ahead of it
        // (the answer's handling) are the reply, a timer of the page that falls due later is not.
        function openClaim(from) {
            const claim = {from: from, to: Infinity};
            pushBounded(claims, claim, maxClaims);
            setTimeout(function () { claim.to = performance.now(); }, 0);
            return claim;
        }

        function within(time, span) {
            return time >= span.from && time <= span.to;
        }

        function claimed(time) {
            return claims.some(function (claim) { return within(time, claim); });
        }

        function ofTheSubmit(entry) {
            const begun = entry.startTime;
            return clickPasses.some(function (pass) { return within(begun, pass); })
                || claimed(begun);
        }

        // The responses that have come since the watch last looked: each one of the submit's opens
        // a claim from its end, which takes the batches that the page made since.
        function takeResponses(entries) {
            entries.forEach(function (entry) {
                if (knownResponses.has(entry) || !ofTheSubmit(entry))
                    return;
                knownResponses.add(entry);
                const claim = openClaim(entry.responseEnd);
                pending = pending.filter(function (batch) {
                    if (batch.time < claim.from)
                        return true;
                    takeAsReply(batch.records);
                    return false;
                });
            });
        }

        // The batches that no response has claimed in time are the page's own.
        function settlePending() {
            claimTimer = null;
            if (stopped)
                return;
            takeResponses(resources.takeRecords());
            const now = performance.now();
            pending = pending.filter(function (batch) {
                if (now - batch.time < claimWaitMs)
                    return true;
                batch.records.forEach(learnOwn);
                return false;
            });
            if (pending.length > 0)
                claimTimer = setTimeout(settlePending, claimWaitMs);
            send();
        }

        function take(records) {
            if (stopped)
                return;
            if (!marked) {
                records.forEach(learn);
                return;
            }
            records.forEach(function (record) {
                if (record.type === 'childList')
                    noteTakenAway(record);
            });
            const outside = records.filter(function (record) {
                return !inLiveRegion(record.target);
            });
            takeResponses(resources.takeRecords());
            if (outside.length === 0)
                return;
            const now = performance.now();
            if (claimed(now)) {
                takeAsReply(outside);
            } else {
                pending.push({time: now, records: outside});
                if (pending.length > maxPendingBatches)
                    pending.shift().records.forEach(learnOwn);
                if (claimTimer === null)
                    claimTimer = setTimeout(settlePending, claimWaitMs);
            }
            send();
        }

        const observer = new MutationObserver(take);
        observer.observe(document, {
            subtree: true, childList: true, characterData: true, characterDataOldValue: true,
            attributes: true
        });
        const resources = new PerformanceObserver(function (list) {
            if (stopped || !marked)
                return;
            takeResponses(list.getEntries());
            send();
        });
        resources.observe({type: 'resource'});

        return {
            token: token,
            // A click pass begins: a request that it sends is the submit's once the mark is made.
            clickBegins: function () {
                clickBegan = performance.now();
            },
            // The changes that the program's click pass has just made: the reply once marked,
            // otherwise nothing the page did by itself.
            ownChanges: function () {
                const records = observer.takeRecords();
                if (!marked || stopped)
                    return;
                const now = performance.now();
                pushBounded(clickPasses, {from: clickBegan === null ? now : clickBegan, to: now},
                            maxClickPasses);
                openClaim(now);
                take(records);
            },
            mark: function () {
                take(observer.takeRecords());
                hiddenAtMark = document.body ? hiddenElementsUnder(document.body, []) : [];
                marked = true;
                console.debug(notice + 'marked');
            },
            stop: function () {
                stopped = true;
                observer.disconnect();
                resources.disconnect();
                if (claimTimer !== null)
                    clearTimeout(claimTimer);
                pending = [];
                replyNodes.clear();
            }
        };
    }

    let watch = window.mossbellReplyWatch;
    if (step === 'stop') {
        if (watch && watch.token === token) {
            watch.stop();
            window.mossbellReplyWatch = undefined;
        }
        return;
    }
    if (!watch || watch.token !== token) {
        if (watch)
            watch.stop();
        watch = createWatch();
        window.mossbellReplyWatch = watch;
    }
    if (step === 'mark')
        watch.mark();
})
