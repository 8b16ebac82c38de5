// Watches the page for its reply to the program's submit. Run in the program's own script world
// with the watch's token and a step: 'begin' starts a watch of the document shown; 'mark' marks
// the moment of the submit (starting a watch first when none runs under that token).
//
// Before the mark, the watch learns the page's live regions: elements whose own text the page
// changes by itself (a clock that ticks, a counter that refreshes), that is a text of theirs that
// changes, or children that are taken away or replaced; and elements that the page shows and
// hides by itself (a badge that blinks). An element that only gains new children (a box that
// opens, content loaded into an empty place) is no live region, so what the submit brings there
// later is read. Changes that one of the program's click passes makes at once are the program's,
// not the page's own: the pass hands them over (ownChanges) before they are learnt.
//
// At the mark, one pass over the page notes the elements that are not rendered then (outermost
// only): many pages hold their message there from the start and only show it to answer.
//
// After the mark, outside the live regions, these are part of the reply: every node that the page
// adds, every text that it changes, and every element hidden at the mark that the page shows
// (by a style, a class or an attribute), with all that it holds. Their texts are read as the page
// shows them (nothing while not rendered, nor of scripts and styles), and kept once seen, also
// after the node is taken away or hidden again (a notice that shows for a moment). What the page
// only puts back as it was is no reply: a text back to what it was at the mark, a text replaced
// by another in an element that stays in the page, and a text added to an element whose own text
// is then what it was at the mark (a submit link labelled "提交中…" while the request runs, and
// then labelled as before). The texts go to the program, in the order they came, by a console
// notice that carries the token, each time they change.
(function (token, step) {
    'use strict';
    const maxTexts = 50;
    const maxLength = 2000;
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

    function createWatch() {
        const notice = '\u0001mossbell:' + token + ':';
        const live = new WeakSet();
        const shownBefore = new WeakMap(); // element -> rendered at its last change before the mark
        const replyNodes = new Map(); // node -> its text as last seen, in the order they came
        const dataAtMark = new WeakMap(); // text node changed since the mark -> its text then
        const ownTextAtMark = new WeakMap(); // element whose children changed -> its own text then
        const takenFrom = new WeakMap(); // text node taken away since the mark -> its element
        let hiddenAtMark = [];
        let marked = false;
        let lastSent = '';

        function inLiveRegion(node) {
            for (let n = node; n; n = n.parentNode) {
                if (live.has(n))
                    return true;
            }
            return false;
        }

        // An element seen both rendered and not at the page's own changes of its attributes
        // blinks: what it shows after the mark is the page's, not the reply.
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
                if (replaced)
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
            if ((kind === Node.ELEMENT_NODE || kind === Node.TEXT_NODE) && !replyNodes.has(node))
                replyNodes.set(node, '');
        }

        function collect(record, records) {
            if (record.type === 'characterData') {
                addReplyNode(record.target);
            } else if (record.type === 'childList') {
                noteOwnTextAtMark(record.target, records);
                record.addedNodes.forEach(addReplyNode);
                record.removedNodes.forEach(function (node) {
                    if (node.nodeType === Node.TEXT_NODE)
                        takenFrom.set(node, record.target);
                });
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
        // a text that another took the place of, or one that puts its element's label back.
        function putsBack(node) {
            if (node.nodeType !== Node.TEXT_NODE)
                return false;
            if (dataAtMark.has(node) && dataAtMark.get(node) === node.data)
                return true;
            const element = node.parentNode;
            if (!element) {
                const from = takenFrom.get(node);
                return !!from && from.isConnected && ownTextNow(from) !== '';
            }
            return ownTextAtMark.has(element) && ownTextAtMark.get(element) === ownTextNow(element);
        }

        // The text the node shows now; null while it is not rendered.
        function shownText(node) {
            const element = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
            if (!element || !isRendered(element))
                return null;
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
            if (!marked) {
                records.forEach(learn);
                return;
            }
            const outside = records.filter(function (record) {
                return !inLiveRegion(record.target);
            });
            if (outside.length === 0)
                return;
            outside.forEach(noteDataAtMark);
            outside.forEach(function (record) { collect(record, outside); });
            if (outside.some(function (record) { return record.type === 'attributes'; }))
                noteShown();
            send();
        }

        const observer = new MutationObserver(take);
        observer.observe(document, {
            subtree: true, childList: true, characterData: true, characterDataOldValue: true,
            attributes: true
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
                hiddenAtMark = document.body ? hiddenElementsUnder(document.body, []) : [];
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
