import { PolymerElement, html } from '@polymer/polymer/polymer-element.js';
import '@polymer/polymer/lib/elements/dom-repeat.js';
import '@polymer/polymer/lib/elements/dom-if.js';
import { shownName, valueText } from './xml-value-text.js';

// The rows highlighted anywhere in the tree, shared by every level.
const highlightedRows = [];

function clearHighlight() {
  for (const row of highlightedRows) row.classList.remove('highlighted');
  highlightedRows.length = 0;
}

/* The element children shown at a level: the root element for a document. */
function childElements(data) {
  if (!data || typeof data !== 'object') return [];
  if (data.nodeType === Node.DOCUMENT_NODE) return data.documentElement ? [data.documentElement] : [];
  if (data.nodeType === Node.ELEMENT_NODE) return Array.from(data.children);
  return [];
}

class XmlDocument extends PolymerElement {
  static get template() {
    return html`
      <style>
        :host {
          display: block;
          padding-left: 20px;
          background-color: #fff4dc;
        }

        .row {
          display: flex;
          color: #000;
          text-align: left;
        }

        .group {
          border-bottom: 2px solid #FFB612;
          cursor: pointer;
        }

        .cell {
          min-width: 110px;
          font-family: VelstrandSansText;
          font-size: 14px;
          line-height: 1.71;
          background-color: #fff4dc;
          text-align: left;
        }

        .name {
          flex: 1 1 auto;
        }

        .value {
          flex: 0 0 auto;
          min-width: 450px;
          max-width: 60%;
          overflow-wrap: anywhere;
        }

        .highlighted {
          color: #FFB612;
        }
      </style>

      <template is="dom-repeat" items="[[_items(data)]]">
        <template is="dom-if" if="[[item.group]]">
          <div class="row group" group$="[[groupName]]" on-click="_groupClicked">
            <span class="cell name">[[item.name]]</span>
          </div>
          <xml-document data="[[item.node]]"></xml-document>
        </template>
        <template is="dom-if" if="[[!item.group]]">
          <div class="row leaf" group$="[[groupName]]">
            <span class="cell name">[[item.name]]</span>
            <span class="cell value">[[item.value]]</span>
          </div>
        </template>
      </template>
    `;
  }

  static get properties() {
    return {
      data: Object,
      groupName: {
        type: String,
        computed: '_groupName(data)',
      },
    };
  }

  _groupName(data) {
    return data && data.nodeType === Node.ELEMENT_NODE ? shownName(data.nodeName) : '';
  }

  _items(data) {
    return childElements(data).map((node) => {
      const name = shownName(node.nodeName);
      if (node.childElementCount > 0) return { group: true, name, node };
      return { group: false, name, value: valueText(window.parser, node.nodeName, node.innerHTML) };
    });
  }

  _groupClicked(event) {
    clearHighlight();
    const name = event.model.item.name;
    for (const level of this.shadowRoot.querySelectorAll('xml-document')) {
      if (level.groupName === name) level._highlightOwnRows();
    }
  }

  /* Only this level's rows: the levels below keep their look. */
  _highlightOwnRows() {
    for (const row of this.shadowRoot.querySelectorAll('.row')) {
      row.classList.add('highlighted');
      highlightedRows.push(row);
    }
  }
}

window.customElements.define('xml-document', XmlDocument);
