// Watches the page for its reply to the program's submit. Run in the program's own script world
// with the watch's token and a step: 'begin' starts a watch of the document shown; 'mark' marks
// the moment of the submit (starting a watch first when none runs under that token).
//
// Before the mark, the watch learns the page's live regions: elements whose own text the page
// changes by itself (a clock that ticks, a counter that refreshes), that is a text of theirs that
// changes, or children that are taken away or replaced. An element that only gains new children
// (a box that opens, content loaded into an empty place) is no live region, so what the submit
// brings there later is read. Changes that one of the program's click passes makes at once are
// the program's, not the page's own: the pass hands them over (ownChanges) before they are
// learnt.
//
// After the mark, every node that the page adds and every text that it changes, outside the live
// regions, is part of the reply; its text is read as the page shows it (nothing while it is not
// rendered, nor of scripts and styles), and kept once seen, also after the node is taken away (a
// notice that shows for a moment). The texts go to the program, in the order they came, by a
// console notice that carries the token, each time they change.
(function (token, step) {
    'use strict';
    const maxTexts = 50;
    const maxLength = 2000;

    function createWatch() {
        const notice = '\u0001mossbell:' + token + ':';
        const live = new WeakSet();
        const replyNodes = new Map(); // node -> its text as last seen, in the order they came
        let marked = false;
        let lastSent = '';

        function inLiveRegion(node) {
            for (let n = node; n; n = n.parentNode) {
                if (live.has(n))
                    return true;
            }
            return false;
        }

        function learn(record) {
            if (record.type === 'characterData') {
                if (record.target.parentNode)
                    live.add(record.target.parentNode);
            } else if (record.type === 'childList') {
                const replaced = record.removedNodes.length > 0
                    || Array.prototype.some.call(record.addedNodes,
                        function (node) { return node.nodeType === Node.TEXT_NODE; });
                if (replaced)
                    live.add(record.target);
            }
        }

        function collect(record) {
            if (record.type === 'characterData') {
                if (!inLiveRegion(record.target) && !replyNodes.has(record.target))
                    replyNodes.set(record.target, '');
            } else if (record.type === 'childList' && !inLiveRegion(record.target)) {
                record.addedNodes.forEach(function (node) {
                    const kind = node.nodeType;
                    if ((kind === Node.ELEMENT_NODE || kind === Node.TEXT_NODE)
                        && !replyNodes.has(node))
                        replyNodes.set(node, '');
                });
            }
        }

        // The text the node shows now; null while it is not rendered.
        function shownText(node) {
            const element = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
            if (!element || !element.isConnected || element.getClientRects().length === 0)
                return null;
            const text = node.nodeType === Node.TEXT_NODE ? node.data : element.innerText;
            return (text || '').replace(/\s+/g, ' ').trim();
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
                const now = shownText(node);
                const text = now ? now : seen;
                if (now)
                    replyNodes.set(node, now);
                if (!text || withinAnother(node) || texts.length >= maxTexts || length >= maxLength)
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

        function take(records) {
            records.forEach(marked ? collect : learn);
            if (marked)
                send();
        }

        const observer = new MutationObserver(take);
        observer.observe(document, {
            subtree: true, childList: true, characterData: true, attributes: true
        });

        return {
            token: token,
            // The changes that the program's click pass has just made: the reply once marked,
            // otherwise nothing the page did by itself.
            ownChanges: function () {
                const records = observer.takeRecords();
                if (marked)
                    take(records);
            },
            mark: function () {
                take(observer.takeRecords());
                marked = true;
                console.debug(notice + 'marked');
            },
            stop: function () {
                observer.disconnect();
            }
        };
    }

    let watch = window.mossbellReplyWatch;
    if (!watch || watch.token !== token) {
        if (watch)
            watch.stop();
        watch = createWatch();
        window.mossbellReplyWatch = watch;
    }
    if (step === 'mark')
        watch.mark();
})
